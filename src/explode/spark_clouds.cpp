// SPDX-License-Identifier: MIT
// The SparkClouds, random clusters of points compiled once per run, and the drawing of a piece's
// trail with them: bigger, brighter clouds at the newer positions, picked anew every frame.
#include "explode/spark_clouds.h"

#include "common/random.h"
#include "common/run_state.h"
#include "common/screen_size.h"
#include "explode/piece.h"
#include "settings/settings.h"

#include <GL/gl.h>

#include <cstring>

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

void compileSparkCloud(int index, float meanCellSize) {
    sparkClouds[index] = glGenLists(1);
    glNewList(sparkClouds[index], GL_COMPILE);
    glBegin(GL_POINTS);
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
        glVertex3f(coordinate(r2), coordinate(r1), coordinate(r3));
    }
    glEnd();
    glEndList();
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
    // A run being stopped draws no trail: the clouds not yet compiled are left out.
    for (int index = 0; index < SparkCloudCount && !runIsStopping(); ++index)
        compileSparkCloud(index, meanCellSize);
}

void drawTrail(const Piece& piece) {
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
