// SPDX-License-Identifier: MIT
// Ending a run while it is still starting: the long builds of the start-up (the wall of pieces,
// the wave mesh, the spark clouds, the wall's display lists) stop where they are and leave only
// what the run's end frees, the texture upload is skipped, and the RenderThread goes straight to
// its teardown; so do a step that would make tens of thousands of children and a frame of as
// many pieces, which is never shown. When no stop is asked, the same builds go to their end, and
// compiling the wall ahead of the first frame draws the very pixels that compiling it inside
// that frame draws.
#include <gtest/gtest.h>

#include "capture/capture.h"
#include "common/frame_counter.h"
#include "common/random.h"
#include "common/screen_size.h"
#include "explode/piece_grid.h"
#include "explode/piece_list.h"
#include "explode/piece_motion.h"
#include "explode/spark_clouds.h"
#include "explode/wall_lists.h"
#include "host/run/run_frames.h"
#include "platform/scrnsave/scrnsave.h"
#include "platform/x11/x11_target_window.h"
#include "render/frame_driver.h"
#include "render/scene.h"
#include "saver/screen_saver.h"
#include "settings/settings.h"
#include "support/display_variable.h"
#include "support/gl_test_context.h"
#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/x11_test_window.h"
#include "support/xvfb_server.h"
#include "wave/wave_mesh.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t Seed = 1766203200u;
// A grid of as many cells as the PieceList holds at most, and a mesh of the most vertices built.
constexpr float WallSide = 256.0f;
constexpr std::size_t WallCells = 256u * 256u;
constexpr float MeshSide = 1024.0f;
constexpr std::size_t MeshVertices = 1024u * 1024u;

// The state a run is in while WM_DESTROY waits for its RenderThread, or no run at all.
void setStopping(bool stopping) {
    renderState.store(stopping ? RenderState::stopping : RenderState::idle);
}

class StartUpStopTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        setDefaultSettings();
        screenWidth = 640;
        screenHeight = 480;
        pieceList.destroyAll();
        releaseWaveMesh();
        seedRandom(Seed);
        setStopping(GetParam());
    }
    void TearDown() override {
        setStopping(false);
        // What the run's end does: every piece made, however many, is destroyed.
        pieceList.destroyAll();
        releaseWaveMesh();
    }
    bool stopping() const { return GetParam(); }
};

std::string stopName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "RunStopping" : "NoStop";
}

using WallStopTest = StartUpStopTest;

TEST_P(WallStopTest, TheWallIsBuiltWholeUnlessTheRunIsStopping) {
    Settings.x_div = WallSide;
    Settings.y_div = WallSide;
    buildPieceGrid();
    if (stopping()) {
        EXPECT_LT(pieceList.size(), WallCells);
    } else {
        ASSERT_EQ(pieceList.size(), WallCells);
    }
    // The pieces that were made are whole wall pieces, in the order of a full build.
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        const Piece& piece = *pieceList.at(k);
        ASSERT_FALSE(piece.exploded);
        ASSERT_EQ(piece.displayList, 0u);
        ASSERT_NE(piece.trail, nullptr);
        ASSERT_FLOAT_EQ(piece.position.y, (static_cast<float>(k % 256) + 0.5f) * 480.0f / 256.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WallStopTest, testing::Values(false, true), stopName);

using MeshStopTest = StartUpStopTest;

TEST_P(MeshStopTest, AStoppingRunKeepsNoMeshNotEvenTheOldOne) {
    const bool stop = stopping();
    setStopping(false);
    buildWaveMesh();
    ASSERT_GT(waveMesh.vertexCount(), 0u);
    setStopping(stop);
    Settings.x_div = MeshSide;
    Settings.y_div = MeshSide;
    buildWaveMesh();
    if (stop) {
        EXPECT_EQ(waveMesh.vertexCount(), 0u);
        EXPECT_EQ(waveMesh.columns * waveMesh.rows, 0);
    } else {
        ASSERT_EQ(waveMesh.vertexCount(), MeshVertices);
        // The last vertex filled is the top-right one.
        EXPECT_FLOAT_EQ(waveMesh.positions.back().x, 1023.0f * 640.0f / 1024.0f);
        EXPECT_FLOAT_EQ(waveMesh.positions.back().y, 1023.0f * 480.0f / 1024.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MeshStopTest, testing::Values(false, true), stopName);

using ChildrenStopTest = StartUpStopTest;

TEST_P(ChildrenStopTest, AFinishedPieceFillsTheListWithChildrenUnlessTheRunIsStopping) {
    Settings.genChildren = std::numeric_limits<std::int32_t>::max();
    Piece* parent = newPiece();
    ASSERT_NE(parent, nullptr);
    parent->exploded = true;
    parent->resting = true;
    pieceList.append(parent);
    explodeStep();
    if (stopping()) {
        EXPECT_LT(pieceList.size(), MaxLivePieces / 2);
    } else {
        // Children up to the bound, and then the finished parent is gone.
        EXPECT_EQ(pieceList.size(), MaxLivePieces - 1);
    }
}

// A step that has begun is finished, the run's end or not, when it makes as few children as the
// default two a piece.
TEST_P(ChildrenStopTest, AStepOfAFewChildrenIsAlwaysFinished) {
    Piece* parent = newPiece();
    ASSERT_NE(parent, nullptr);
    parent->exploded = true;
    parent->resting = true;
    pieceList.append(parent);
    explodeStep();
    ASSERT_EQ(pieceList.size(), 2u) << "two children, and the finished parent gone";
    EXPECT_EQ(pieceList.at(0)->generation, 1);
    EXPECT_EQ(pieceList.at(1)->generation, 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, ChildrenStopTest, testing::Values(false, true), stopName);

class GlStopTest : public StartUpStopTest {
  protected:
    void SetUp() override {
        context = std::make_unique<GlTestContext>(64, 64);
        ASSERT_GL_CONTEXT(*context);
        StartUpStopTest::SetUp();
    }
    void TearDown() override {
        StartUpStopTest::TearDown();
        context.reset();
    }
    static GLint openList() {
        GLint index = -1;
        glGetIntegerv(GL_LIST_INDEX, &index);
        return index;
    }
    std::unique_ptr<GlTestContext> context;
};

using SparkCloudStopTest = GlStopTest;

// Where the generator stands after a full build of the clouds from Seed: its next draw.
int drawAfterAFullCloudBuild() {
    seedRandom(Seed);
    for (int index = 0; index < SparkCloudCount; ++index) {
        const int points = randomDraw() % 5 + index / 160 + 5;
        for (int draw = 0; draw < points * 3; ++draw)
            randomDraw();
    }
    return randomDraw();
}

TEST_P(SparkCloudStopTest, TheCloudsAreAllCompiledUnlessTheRunIsStopping) {
    for (std::uint32_t& name : sparkClouds)
        name = 0;
    buildSparkClouds();
    const int nextDraw = randomDraw();
    compileSparkClouds();
    EXPECT_EQ(openList(), 0) << "a cloud's list was left open";
    if (stopping()) {
        EXPECT_EQ(sparkClouds[SparkCloudCount - 1], 0u);
    } else {
        for (int index = 0; index < SparkCloudCount; ++index)
            ASSERT_EQ(glIsList(sparkClouds[index]), GL_TRUE) << index;
        EXPECT_EQ(nextDraw, drawAfterAFullCloudBuild());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SparkCloudStopTest, testing::Values(false, true), stopName);

using FrameStopTest = GlStopTest;

// A frame of a wall whose boxes were never compiled: each box it draws is compiled then.
TEST_P(FrameStopTest, AFrameOfManyPiecesIsDrawnAndCountedUnlessTheRunIsStopping) {
    const bool stop = stopping();
    setStopping(false);
    Settings.x_div = WallSide;
    Settings.y_div = WallSide;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), WallCells);
    setStopping(stop);
    const std::uint32_t framesBefore = frameCounter;
    drawFrame(nullptr);
    std::size_t compiled = 0;
    for (std::size_t k = 0; k < pieceList.size(); ++k)
        compiled += pieceList.at(k)->displayList != 0 ? 1 : 0;
    if (stop) {
        EXPECT_LT(compiled, WallCells / 2);
        EXPECT_EQ(frameCounter, framesBefore) << "a broken-off frame is no frame";
    } else {
        EXPECT_EQ(compiled, WallCells);
        EXPECT_EQ(frameCounter, framesBefore + 1);
    }
}

// A frame that has begun is finished, the run's end or not, when it holds as few pieces as the
// default grid's.
TEST_P(FrameStopTest, AFrameOfTheDefaultGridIsAlwaysFinished) {
    const bool stop = stopping();
    setStopping(false);
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 25u * 19u);
    setStopping(stop);
    const std::uint32_t framesBefore = frameCounter;
    drawFrame(nullptr);
    for (std::size_t k = 0; k < pieceList.size(); ++k)
        ASSERT_NE(pieceList.at(k)->displayList, 0u) << k;
    EXPECT_EQ(frameCounter, framesBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, FrameStopTest, testing::Values(false, true), stopName);

// The wall's lists by Mode and stop: only Mode 0 draws pieces, so only it compiles them ahead.
struct WallListCase {
    const char* name;
    std::int32_t mode;
    bool stopping;
    bool allCompiled;
};

class WallListStopTest : public testing::TestWithParam<WallListCase> {
  protected:
    void SetUp() override {
        context = std::make_unique<GlTestContext>(64, 64);
        ASSERT_GL_CONTEXT(*context);
        setDefaultSettings();
        screenWidth = 640;
        screenHeight = 480;
        pieceList.destroyAll();
    }
    void TearDown() override {
        setStopping(false);
        pieceList.destroyAll();
        context.reset();
    }
    std::unique_ptr<GlTestContext> context;
};

TEST_P(WallListStopTest, TheWallsBoxesAreCompiledAheadInExplodeRunsThatGoOn) {
    Settings.Mode = GetParam().mode;
    Settings.x_div = 64;
    Settings.y_div = 48;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 64u * 48u);
    setStopping(GetParam().stopping);
    compileWallLists();
    GLint openList = -1;
    glGetIntegerv(GL_LIST_INDEX, &openList);
    EXPECT_EQ(openList, 0) << "a box's list was left open";
    std::size_t compiled = 0;
    for (std::size_t k = 0; k < pieceList.size(); ++k)
        if (glIsList(pieceList.at(k)->displayList) == GL_TRUE)
            ++compiled;
    if (GetParam().allCompiled)
        EXPECT_EQ(compiled, pieceList.size());
    else
        EXPECT_LT(compiled, pieceList.size());
}

const WallListCase WallListCases[] = {
    {"ExplodeGoingOn", 0, false, true},
    {"ExplodeStopping", 0, true, false},
    {"WaveGoingOn", 1, false, false},
};

void PrintTo(const WallListCase& wallCase, std::ostream* out) {
    *out << wallCase.name;
}

std::string wallListCaseName(const testing::TestParamInfo<WallListCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WallListStopTest, testing::ValuesIn(WallListCases),
                         wallListCaseName);

// The first frames of one explode run on a private Xvfb showing four coloured quadrants, with the
// wall's boxes compiled inside the first frame or ahead of it.
class AheadCompiledWallTest : public testing::Test {
  protected:
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    void SetUp() override {
        server = std::make_unique<XvfbServer>(Width, Height);
        ASSERT_TRUE(showQuadrantPicture(*server, Width, Height));
        displayVariable = std::make_unique<DisplayVariable>(server->display());
        setDefaultSettings();
        Settings.enableMovement = 0;
        Settings.x_div = 40;
        Settings.y_div = 30;
        pieceList.destroyAll();
        captureDesktop();
        context = std::make_unique<GlTestContext>(Width, Height, server->display());
        ASSERT_GL_CONTEXT(*context);
    }
    void TearDown() override {
        pieceList.destroyAll();
        context.reset();
        releaseScreenImage();
        displayVariable.reset();
        server.reset();
    }

    // Sets the scene up afresh from the same seed and reads back its first frames.
    std::vector<std::vector<std::uint8_t>> firstFrames(bool compileAhead) {
        pieceList.destroyAll();
        setupScene();
        if (screenImage != nullptr)
            createScreenTexture();
        seedRandom(Seed);
        if (compileAhead)
            compileWallLists();
        std::vector<std::vector<std::uint8_t>> frames;
        for (int frame = 0; frame < 10; ++frame) {
            drawFrame(nullptr);
            frames.push_back(context->readBackBuffer());
        }
        return frames;
    }

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<GlTestContext> context;
    std::unique_ptr<DisplayVariable> displayVariable;
};

TEST_F(AheadCompiledWallTest, DrawsThePixelsOfAWallCompiledInTheFirstFrame) {
    const auto inFrame = firstFrames(false);
    const auto ahead = firstFrames(true);
    ASSERT_EQ(inFrame.size(), ahead.size());
    std::size_t lit = 0;
    for (std::uint8_t byte : inFrame.front())
        lit += byte > 32 ? 1 : 0;
    ASSERT_GT(lit, 0u) << "the first frame shows no wall";
    for (std::size_t frame = 0; frame < inFrame.size(); ++frame) {
        ASSERT_EQ(inFrame[frame].size(), ahead[frame].size());
        std::size_t differing = 0;
        for (std::size_t k = 0; k < inFrame[frame].size(); ++k)
            differing += inFrame[frame][k] != ahead[frame][k] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
}

// A run in a window of the test's own whose WM_DESTROY comes while the RenderThread is still
// making its context: the test holds the X server until the stop is asked.
class StopDuringStartUpTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testWindow.open(160, 120));
        display = testWindow.display();
        window = std::make_unique<X11TargetWindow>(DisplayString(display), testWindow.window());
        runFramesReset();
        releaseWaveMesh();
        screenTexture = 0;
    }

    static bool waitForStopping() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (renderState.load() != RenderState::stopping) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TempConfigHome configHome;
    X11TestWindow testWindow;
    Display* display = nullptr;
    std::unique_ptr<X11TargetWindow> window;
};

TEST_F(StopDuringStartUpTest, TheRestOfTheStartUpIsSkipped) {
    ScreenSaverProc(window.get(), WM_CREATE, 0, 0);
    XGrabServer(display);
    XSync(display, False);
    std::thread destroyer([this] { ScreenSaverProc(window.get(), WM_DESTROY, 0, 0); });
    const bool stopped = waitForStopping();
    XUngrabServer(display);
    XSync(display, False);
    destroyer.join();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(renderState.load(), RenderState::ended);
    EXPECT_EQ(runFrames.framesShown, 0u);
    // The picture was dropped, not uploaded, and the default grid's mesh not kept.
    EXPECT_EQ(screenTexture, 0u);
    EXPECT_EQ(screenImage, nullptr);
    EXPECT_EQ(waveMesh.vertexCount(), 0u);
    EXPECT_EQ(pieceList.size(), 0u);
}

} // namespace
