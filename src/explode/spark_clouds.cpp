// SPDX-License-Identifier: MIT
// The SparkClouds, random clusters of points drawn once per run and compiled when the first trail
// is drawn, and the drawing of a piece's trail with them: bigger, brighter clouds at the newer
// positions, picked anew every frame.
#include "explode/spark_clouds.h"

#include "common/random.h"
#include "common/float3.h"
#include "common/run_state.h"
#include "common/screen_size.h"
#include "explode/piece.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

std::uint32_t sparkClouds[SparkCloudCount] = {};

namespace {
// Mesa's threaded software rasteriser queues a batch of drawing whenever its threads fall behind,
// and keeps the memory of the most batches it ever had queued for the rest of the run: the
// thousands of small clouds of a frame outrun its threads, so that memory grows for hours. Waiting
// for it every 200 trails holds the queue short at about a tenth of the frame rate (every 300 or
// 400 the memory still climbed by tens of MB per 10 minutes); the calls and the pixels are the
// same.
constexpr int TrailsPerWaitOnThreadedRasteriser = 200;
int trailsPerWait = 0; // 0: never wait
int trailsSinceWait = 0;

bool rendererQueuesBatches() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;
}

// A cloud's side in units of the mean cell size, per unit of its index.
constexpr double CloudSidePerIndex = 0.001;
// Clouds get one more point per this many indices, on top of 5 to 9.
constexpr int CloudIndicesPerExtraPoint = 160;
constexpr int CloudBasePoints = 5;
constexpr int CloudPointSpread = 5;
// Point coordinates are drawn in thousandths of the cloud's side.
constexpr int PointSteps = 1000;
constexpr double PointStep = 0.001;

// The points of every cloud, drawn when the scene is set up and compiled into the clouds' lists
// when a trail first needs them: a run that draws no trail (a wave, or pieces without trails)
// compiles none, and a run that does compiles them after its first frames, off its start. The
// random numbers are drawn at the set-up all the same, in the same order.
std::vector<Float3> cloudPoints;
// Cloud i's points are cloudPoints[cloudStart[i]] up to cloudStart[i + 1]; clouds past
// cloudsDrawn were left out by a run being stopped.
std::size_t cloudStart[SparkCloudCount + 1] = {};
int cloudsDrawn = 0;
bool cloudsCompiled = false;

void drawSparkCloudPoints(int index, float meanCellSize) {
    const int points =
        randomModulo(CloudPointSpread) + index / CloudIndicesPerExtraPoint + CloudBasePoints;
    const float side =
        static_cast<float>(static_cast<double>(index) * meanCellSize * CloudSidePerIndex);
    const float half = side * 0.5f;
    const auto coordinate = [side, half](int steps) {
        return static_cast<float>(steps * static_cast<double>(side) * PointStep - half);
    };
    for (int point = 0; point < points; ++point) {
        const int r1 = randomModulo(PointSteps);
        const int r2 = randomModulo(PointSteps);
        const int r3 = randomModulo(PointSteps);
        cloudPoints.emplace_back(coordinate(r2), coordinate(r1), coordinate(r3));
    }
}
} // namespace

void setTrailPacing(int trailsBetweenWaits) {
    trailsPerWait = trailsBetweenWaits;
    trailsSinceWait = 0;
}

void buildSparkClouds() {
    setTrailPacing(rendererQueuesBatches() ? TrailsPerWaitOnThreadedRasteriser : 0);
    const float meanCellSize = (static_cast<float>(screenHeight) / Settings.y_div +
                                static_cast<float>(screenWidth) / Settings.x_div) *
                               0.5f;
    std::fill(std::begin(sparkClouds), std::end(sparkClouds), 0u);
    cloudsCompiled = false;
    cloudPoints.clear();
    cloudsDrawn = 0;
    // A run being stopped draws no trail: the clouds not yet drawn are left out.
    for (int index = 0; index < SparkCloudCount && !runIsStopping(); ++index) {
        cloudStart[index] = cloudPoints.size();
        drawSparkCloudPoints(index, meanCellSize);
        cloudStart[index + 1] = cloudPoints.size();
        cloudsDrawn = index + 1;
    }
}

void compileSparkClouds() {
    if (cloudsCompiled)
        return;
    cloudsCompiled = true;
    for (int index = 0; index < cloudsDrawn; ++index) {
        sparkClouds[index] = glGenLists(1);
        glNewList(sparkClouds[index], GL_COMPILE);
        glBegin(GL_POINTS);
        for (std::size_t at = cloudStart[index]; at < cloudStart[index + 1]; ++at)
            glVertex3f(cloudPoints[at].x, cloudPoints[at].y, cloudPoints[at].z);
        glEnd();
        glEndList();
    }
    cloudPoints = std::vector<Float3>();
}

void drawTrail(const Piece& piece) {
    compileSparkClouds();
    const std::int32_t length = piece.trailLength;
    const std::int32_t oldest = piece.trailNext;
    const float greyStep = 1.0f / static_cast<float>(length);
    // The clouds of rank k are k * band to k * band + band - 1: 66 to 131 for the oldest drawn
    // slot, up to 924 to 989 for the newest.
    const int band = static_cast<int>(1.0f / static_cast<float>(length) * 1000.0f);
    for (std::int32_t rank = 1; rank < length; ++rank) {
        const std::int32_t slot = (oldest + rank) % length;
        const float grey = static_cast<float>(rank) * greyStep;
        glColor3f(grey, grey, grey);
        glPushMatrix();
        const Float3& at = piece.trail[slot];
        glTranslatef(at.x, at.y, at.z);
        glCallList(sparkClouds[rank * band + randomModulo(band)]);
        glPopMatrix();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    if (trailsPerWait != 0 && ++trailsSinceWait >= trailsPerWait) {
        glFinish();
        trailsSinceWait = 0;
    }
}
