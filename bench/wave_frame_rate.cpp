// SPDX-License-Identifier: MIT
// Frame rate and start-up time of a wave run, in-process on $DISPLAY: the snapshot, the GL
// context (which loads Mesa), the scene, the texture upload and the first frame are timed one
// by one, then frames are drawn back to back and swapped. With --compare-arrays it also draws
// the same frames with vertex arrays instead of immediate mode, checks that both give the same
// pixels, and times both.
//
// wave_frame_rate [--preset Wave1|Wave2|Wave3|Wave4] [--frames N] [--texture WxH]
//                 [--compare-arrays]
#include "capture/capture.h"
#include "config/builtin_presets.h"
#include "config/control_ids.h"
#include "platform/gdi/gdi.h"
#include "render/camera_motion.h"
#include "render/camera_transform.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "settings/settings.h"
#include "wave/wave_heights.h"
#include "wave/wave_mesh.h"

#include "support/gl_test_context.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The quads of the mesh as indices, for glDrawElements.
std::vector<GLuint> quadIndices() {
    std::vector<GLuint> indices;
    const GLuint columns = static_cast<GLuint>(waveMesh.columns);
    for (GLuint j = 0; j + 1 < static_cast<GLuint>(waveMesh.rows); ++j)
        for (GLuint i = 0; i + 1 < columns; ++i) {
            const GLuint m = i + j * columns;
            indices.insert(indices.end(), {m, m + 1, m + columns + 1, m + columns});
        }
    return indices;
}

// The same mesh and normals as drawWaveMesh with smooth shading, sent as vertex arrays.
void drawWaveMeshArrays(const std::vector<GLuint>& indices) {
    updateFaceNormals();
    updateSmoothNormals();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Float3), waveMesh.positions.data());
    glNormalPointer(GL_FLOAT, sizeof(Float3), waveMesh.smoothNormals.data());
    glTexCoordPointer(2, GL_FLOAT, sizeof(Float3), waveMesh.textureCoords.data());
    glDrawElements(GL_QUADS, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// drawFrame's steps with the mesh drawn from vertex arrays.
void drawFrameWithArrays(const std::vector<GLuint>& indices) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pushCameraTransform();
    drawWaveMeshArrays(indices);
    updateWaveHeights();
    if (Settings.enableMovement != 0)
        advanceCameraMotion();
    glPopMatrix();
    glFlush();
    frameCounter = frameCounter + 1;
}

// The CPU time this thread has used, in milliseconds; llvmpipe rasterises on threads of its own,
// so this is what the calls into OpenGL cost the drawing thread.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameTiming {
    double framesPerSecond;
    double threadMsPerFrame; // CPU time of the drawing thread
};

// Frames drawn by draw and swapped, back to back.
template <typename Draw> FrameTiming timeFrames(GlTestContext& context, int frames, Draw draw) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadMilliseconds();
    for (int k = 0; k < frames; ++k) {
        draw();
        context.swap();
    }
    glFinish();
    return {frames / (millisecondsSince(start) / 1000.0),
            (threadMilliseconds() - cpuStart) / frames};
}

// Puts the run back at its first frame: camera at rest, oscillators and heights from the start.
void restartMotion() {
    setupCameraMotion();
    cameraTransform = RestingCamera;
    frameCounter = 0;
    for (Float3& p : waveMesh.positions)
        p.z = 0;
}

struct RunnerOptions {
    int frames = 600;
    bool compareArrays = false;
    std::string preset = "Wave1";
};

bool isWavePreset(int id) {
    return id == idWave1 || id == idWave2 || id == idWave3 || id == idWave4;
}

// Reads the command line into options and the texture size into the Settings; false, having
// said why, for anything it cannot use.
bool parseArguments(int argc, char** argv, RunnerOptions& options) {
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--preset" && k + 1 < argc)
            options.preset = argv[++k];
        else if (arg == "--frames" && k + 1 < argc)
            options.frames = std::atoi(argv[++k]);
        else if (arg == "--texture" && k + 1 < argc &&
                 std::sscanf(argv[++k], "%dx%d", &Settings.screenTextureWidth,
                             &Settings.screenTextureHeight) == 2)
            continue;
        else if (arg == "--compare-arrays")
            options.compareArrays = true;
        else {
            std::fprintf(stderr, "wave_frame_rate: cannot use \"%s\"\n", arg.c_str());
            return false;
        }
    }
    const int presetId = builtinPresetId(options.preset);
    if (!isWavePreset(presetId)) {
        std::fprintf(stderr, "wave_frame_rate: no preset \"%s\"\n", options.preset.c_str());
        return false;
    }
    setBuiltinPresetSettings(presetId);
    return true;
}

// The same first frames drawn both ways must give the same pixels; then both ways are timed.
void compareWithVertexArrays(GlTestContext& context, int frames) {
    const std::vector<GLuint> indices = quadIndices();
    restartMotion();
    for (int k = 0; k < 5; ++k)
        drawFrame(nullptr);
    const std::vector<std::uint8_t> immediatePixels = context.readBackBuffer();
    restartMotion();
    for (int k = 0; k < 5; ++k)
        drawFrameWithArrays(indices);
    const std::vector<std::uint8_t> arrayPixels = context.readBackBuffer();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < arrayPixels.size(); ++i)
        differing += arrayPixels[i] != immediatePixels[i];
    std::printf("vertex arrays: %zu of %zu bytes differ from immediate mode\n", differing,
                arrayPixels.size());
    // Alternating rounds, so that a change in the machine's load hits both alike.
    for (int round = 0; round < 3; ++round) {
        restartMotion();
        const FrameTiming arrays =
            timeFrames(context, frames, [&] { drawFrameWithArrays(indices); });
        restartMotion();
        const FrameTiming immediate = timeFrames(context, frames, [] { drawFrame(nullptr); });
        std::printf("round %d: vertex arrays %.1f fps (%.2f ms CPU a frame), immediate mode %.1f "
                    "fps (%.2f ms)\n",
                    round + 1, arrays.framesPerSecond, arrays.threadMsPerFrame,
                    immediate.framesPerSecond, immediate.threadMsPerFrame);
    }
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    setDefaultSettings();
    RunnerOptions options;
    if (!parseArguments(argc, argv, options))
        return 2;
    RECT desktop = {0, 0, 0, 0};
    if (!GetWindowRect(GetDesktopWindow(), &desktop)) {
        std::fputs("wave_frame_rate: no X display (set DISPLAY)\n", stderr);
        return 1;
    }

    Clock::time_point step = Clock::now();
    captureDesktop();
    const double captureMs = millisecondsSince(step);
    step = Clock::now();
    GlTestContext context(desktop.right, desktop.bottom);
    if (!context.ready()) {
        std::fprintf(stderr, "wave_frame_rate: %s\n", context.failure().c_str());
        return 1;
    }
    const double contextMs = millisecondsSince(step);
    step = Clock::now();
    setupScene();
    const double sceneMs = millisecondsSince(step);
    step = Clock::now();
    createScreenTexture();
    glFinish();
    const double textureMs = millisecondsSince(step);
    step = Clock::now();
    drawFrame(nullptr);
    context.swap();
    glFinish();
    const double firstFrameMs = millisecondsSince(step);
    const double toFirstFrameMs = millisecondsSince(start);

    std::printf("preset %s screen %dx%d texture %dx%d grid %gx%g\n", options.preset.c_str(),
                desktop.right, desktop.bottom, Settings.screenTextureWidth,
                Settings.screenTextureHeight, Settings.x_div, Settings.y_div);
    std::printf("start-up ms: grab+stretch %.1f  context %.1f  scene %.1f  texture %.1f  "
                "first frame %.1f  total to first frame %.1f\n",
                captureMs, contextMs, sceneMs, textureMs, firstFrameMs, toFirstFrameMs);
    const FrameTiming timing = timeFrames(context, options.frames, [] { drawFrame(nullptr); });
    std::printf("immediate mode: %.1f fps over %d frames, %.2f ms CPU a frame on the drawing "
                "thread\n",
                timing.framesPerSecond, options.frames, timing.threadMsPerFrame);

    if (options.compareArrays)
        compareWithVertexArrays(context, options.frames);
    releaseWaveMesh();
    return 0;
}
