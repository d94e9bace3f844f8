// SPDX-License-Identifier: MIT
// The SparkClouds as compiled, and the trail drawing's slots, greys and cloud choice, checked
// call by call on a real context.
#include "explode/spark_clouds.h"

#include "explode/piece_motion.h"
#include "explode_fixture.h"
#include "gl_call_log.h"
#include "support/gl_test_context.h"

#include <map>
#include <memory>
#include <string>

namespace {

// Gives each test a live GL context and a full set of clouds compiled for a 20 by 15 grid, so a
// drawTrail call logs only its own drawing and no list compiling. Tests that reseed and rebuild
// replace those clouds, after which cloudIndex no longer matches them.
class SparkCloudTest : public ExplodeTest {
  protected:
    void SetUp() override {
        ExplodeTest::SetUp();
        // The context has to exist before the clouds are compiled, since display lists belong to a
        // GL context. The grid divisions are set before buildSparkClouds because the cloud sizes
        // follow from the cell size.
        context = std::make_unique<GlTestContext>(64, 64);
        ASSERT_GL_CONTEXT(*context);
        Settings.x_div = 20;
        Settings.y_div = 15;
        buildSparkClouds();
        compileSparkClouds();
        for (int index = 0; index < SparkCloudCount; ++index)
            cloudIndex[sparkClouds[index]] = index;
    }
    void TearDown() override {
        // The base class tears down first, while the GL context still exists.
        ExplodeTest::TearDown();
        context.reset();
    }

    // A flying piece whose slot s holds (s, 2s, 3s).
    static void fillTrail(Piece& piece) {
        for (int slot = 0; slot < TrailLength; ++slot) {
            const auto s = static_cast<float>(slot);
            // The slots get different coordinates, so a logged translation tells which slot it
            // came from: slot 7 gives (7, 14, 21).
            piece.trail[slot] = Float3(s, 2 * s, 3 * s);
        }
    }

    std::unique_ptr<GlTestContext> context;
    // From a display list's name back to its cloud's index, filled from the clouds that SetUp
    // compiled. Looking up with at() throws for a list that is no cloud, which fails the test.
    std::map<GLuint, int> cloudIndex;
};

// One display list as read back from the log: its points in drawing order, and in otherCalls the
// names of the remaining calls, so that a test can show nothing but vertices was compiled.
struct CompiledCloud {
    GLuint name = 0;
    GLenum mode = 0;
    std::vector<Float3> points;
    std::vector<std::string> otherCalls;
};

// Splits the log of buildSparkClouds into its lists.
std::vector<CompiledCloud> compiledClouds(const std::vector<GlCall>& log) {
    std::vector<CompiledCloud> clouds;
    // Each glNewList opens a new entry, and what follows goes to the latest one. Calls before the
    // first list are dropped. glEndList does not close the entry, so a call made after it still
    // lands in otherCalls of the list just ended.
    for (const GlCall& call : log) {
        if (call.name == "glNewList") {
            clouds.push_back({});
            // The log keeps arguments as doubles, which hold every 32-bit list name exactly, so
            // casting back loses nothing.
            clouds.back().name = static_cast<GLuint>(call.args[0]);
            clouds.back().mode = static_cast<GLenum>(call.args[1]);
        } else if (call.name == "glVertex3f" && !clouds.empty()) {
            clouds.back().points.emplace_back(static_cast<float>(call.args[0]),
                                              static_cast<float>(call.args[1]),
                                              static_cast<float>(call.args[2]));
        } else if (call.name != "glGenLists" && call.name != "glEndList" && !clouds.empty()) {
            clouds.back().otherCalls.push_back(call.name);
        }
    }
    return clouds;
}

TEST_F(SparkCloudTest, CloudsHoldTheDrawnPointsInCubesGrowingWithTheirIndex) {
    // SetUp has already taken draws for its own clouds. Seeding here, and again before the checks,
    // lets the test replay the very draws that buildSparkClouds took.
    seedRandom(TestSeed);
    startGlCallLog();
    buildSparkClouds();
    compileSparkClouds();
    const std::vector<CompiledCloud> clouds = compiledClouds(stopGlCallLog());
    ASSERT_EQ(clouds.size(), static_cast<std::size_t>(SparkCloudCount));

    const double meanCell = 32.0; // (480 / 15 + 640 / 20) / 2
    seedRandom(TestSeed);
    for (int index = 0; index < SparkCloudCount; ++index) {
        const CompiledCloud& cloud = clouds[static_cast<std::size_t>(index)];
        EXPECT_EQ(cloud.name, sparkClouds[index]);
        EXPECT_EQ(cloud.mode, static_cast<GLenum>(GL_COMPILE));
        EXPECT_TRUE(glIsList(cloud.name));
        // Only vertices between one begin and end: no colour, normal or texture coordinate.
        EXPECT_EQ(cloud.otherCalls, (std::vector<std::string>{"glBegin", "glEnd"})) << index;
        // The replay must take its draws in the builder's order, one for the count and then three
        // per point, or every later cloud is compared with the wrong numbers. Index 500 has 500 /
        // 160 = 3, so 8 to 12 points.
        const int expectedCount = randomDraw() % 5 + index / 160 + 5;
        ASSERT_EQ(static_cast<int>(cloud.points.size()), expectedCount) << index;
        // The cube's side is a thousandth of the mean cell per index: cloud 500 has side 16 and
        // half 8, and a draw of 250 puts a coordinate at 250 * 16 * 0.001 - 8 = -4. Cloud 0 has
        // side 0, so its points all fall on the origin.
        const auto side = static_cast<float>(index * meanCell * 0.001);
        const float half = side * 0.5f;
        for (const Float3& point : cloud.points) {
            // The first draw goes to y and the second to x. Swapping them would keep the cloud's
            // shape but fail the comparison.
            const int r1 = randomDraw() % 1000;
            const int r2 = randomDraw() % 1000;
            const int r3 = randomDraw() % 1000;
            EXPECT_FLOAT_EQ(point.x,
                            static_cast<float>(r2 * static_cast<double>(side) * 0.001 - half))
                << index;
            EXPECT_FLOAT_EQ(point.y,
                            static_cast<float>(r1 * static_cast<double>(side) * 0.001 - half))
                << index;
            EXPECT_FLOAT_EQ(point.z,
                            static_cast<float>(r3 * static_cast<double>(side) * 0.001 - half))
                << index;
            EXPECT_LE(std::abs(point.x), half);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On a grid whose mean cell is no round number every cloud's side and point to the bit: worked
// out in double from the float mean cell size and side, rounded once to float.
TEST_F(SparkCloudTest, CloudValuesAreWorkedOutInDoubleAndRoundedOnce) {
    // The size and divisions are changed after SetUp built its clouds, so the clouds must be built
    // again below to take them up. The mean cell becomes (40.42 + 54.64) / 2, about 47.53.
    screenWidth = 1366;
    screenHeight = 768;
    Settings.x_div = 25;
    Settings.y_div = 19;
    seedRandom(TestSeed);
    startGlCallLog();
    buildSparkClouds();
    compileSparkClouds();
    const std::vector<CompiledCloud> clouds = compiledClouds(stopGlCallLog());
    ASSERT_EQ(clouds.size(), static_cast<std::size_t>(SparkCloudCount));

    const float meanCell = (768.0f / 19.0f + 1366.0f / 25.0f) * 0.5f;
    int sidesDiffering = 0;
    int pointsDiffering = 0;
    seedRandom(TestSeed);
    for (int index = 0; index < SparkCloudCount; ++index) {
        const CompiledCloud& cloud = clouds[static_cast<std::size_t>(index)];
        const int expectedCount = randomDraw() % 5 + index / 160 + 5;
        ASSERT_EQ(static_cast<int>(cloud.points.size()), expectedCount) << index;
        const auto side = static_cast<float>(index * static_cast<double>(meanCell) * 0.001);
        const float half = side * 0.5f;
        // Adds 1 for each cloud whose side would have other bits if the product were worked out in
        // float throughout. The count is checked after the loop, so the test cannot pass on values
        // where both ways agree.
        sidesDiffering +=
            floatBits(side) != floatBits(static_cast<float>(index) * meanCell * 0.001f);
        for (const Float3& point : cloud.points) {
            // A braced list is evaluated from left to right, so r[0] is surely the first draw.
            // Arguments of an ordinary function call would have no such fixed order.
            const int r[3] = {randomDraw() % 1000, randomDraw() % 1000, randomDraw() % 1000};
            // The first draw gives y, the second x, the third z.
            const float actual[3] = {point.y, point.x, point.z};
            for (int axis = 0; axis < 3; ++axis) {
                const auto expected =
                    static_cast<float>(r[axis] * static_cast<double>(side) * 0.001 - half);
                // Compares bits because EXPECT_FLOAT_EQ accepts values up to 4 units in the last
                // place apart, which would hide a second rounding.
                ASSERT_EQ(floatBits(actual[axis]), floatBits(expected))
                    << "cloud " << index << ": " << actual[axis] << " " << expected;
                pointsDiffering += floatBits(expected) !=
                                   floatBits(static_cast<float>(r[axis]) * side * 0.001f - half);
            }
        }
    }
    // The case shows the difference: read all in float, some sides and points would differ.
    EXPECT_GT(sidesDiffering, 0);
    EXPECT_GT(pointsDiffering, 0);
}

// The bounds for the clouds first to last, both included. The side is that of the largest cube in
// the range, rounded up a little.
struct CloudRange {
    int first;
    int last;
    std::size_t fewestPoints;
    std::size_t mostPoints;
    float side;
};

TEST_F(SparkCloudTest, PointCountsAndSidesByIndex) {
    seedRandom(TestSeed);
    startGlCallLog();
    buildSparkClouds();
    compileSparkClouds();
    const std::vector<CompiledCloud> clouds = compiledClouds(stopGlCallLog());
    ASSERT_EQ(clouds.size(), static_cast<std::size_t>(SparkCloudCount));
    // Index 159 still has 159 / 160 = 0, so 5 to 9 points, and a side of 159 * 0.032 = 5.088.
    // Indices 960 to 999 give 6, so 11 to 15 points, and at 999 a side of 31.968.
    for (const CloudRange& range : {CloudRange{0, 0, 5, 9, 0.0f}, CloudRange{0, 159, 5, 9, 5.1f},
                                    CloudRange{960, 999, 11, 15, 31.97f}}) {
        for (int index = range.first; index <= range.last; ++index) {
            const CompiledCloud& cloud = clouds[static_cast<std::size_t>(index)];
            EXPECT_GE(cloud.points.size(), range.fewestPoints) << index;
            EXPECT_LE(cloud.points.size(), range.mostPoints) << index;
            for (const Float3& point : cloud.points)
                for (float coordinate : {point.x, point.y, point.z})
                    EXPECT_LE(std::abs(coordinate), range.side / 2 + 1e-3f) << index;
        }
    }
}

// The parameter is the piece's trailNext, the slot to be written next and therefore the oldest
// one.
class DrawTrailTest : public SparkCloudTest, public ::testing::WithParamInterface<std::int32_t> {};

// Slots from the second oldest to the newest, with rank k, grey k/15 and a cloud of band k.
TEST_P(DrawTrailTest, SlotsRanksGreysAndClouds) {
    Piece piece;
    fillTrail(piece);
    piece.trailNext = GetParam();
    seedRandom(TestSeed);
    startGlCallLog();
    drawTrail(piece);
    const std::vector<GlCall> log = stopGlCallLog();

    // Five calls for each of the 14 ranks (colour, push, translate, call list, pop), then one last
    // colour call that sets white again.
    ASSERT_EQ(log.size(), 14u * 5 + 1);
    seedRandom(TestSeed);
    for (int rank = 1; rank <= 14; ++rank) {
        const auto at = static_cast<std::size_t>(rank - 1) * 5;
        // With trailNext 6 and 15 slots, rank 1 is slot 7, rank 9 wraps to slot 0 and rank 14 is
        // slot 5, the newest. Slot 6 itself, the oldest, is not drawn.
        const int slot = (GetParam() + rank) % TrailLength;
        // The arguments are compared exactly, so the grey is formed as a product with the float
        // 1/15. Dividing rank by 15 could differ in the last bit.
        const auto grey = static_cast<float>(rank) * (1.0f / 15);
        EXPECT_EQ(log[at].name, "glColor3f");
        EXPECT_EQ(log[at].args, (std::vector<double>{grey, grey, grey})) << "rank " << rank;
        EXPECT_EQ(log[at + 1].name, "glPushMatrix");
        EXPECT_EQ(log[at + 2].name, "glTranslatef");
        EXPECT_EQ(log[at + 2].args, (std::vector<double>{slot * 1.0, slot * 2.0, slot * 3.0}))
            << "rank " << rank;
        EXPECT_EQ(log[at + 3].name, "glCallList");
        const int cloud = cloudIndex.at(static_cast<GLuint>(log[at + 3].args[0]));
        // Each rank takes one draw, in rank order, and picks from its own 66 clouds: rank 1 from
        // 66 to 131, rank 14 from 924 to 989.
        EXPECT_EQ(cloud, rank * 66 + randomDraw() % 66) << "rank " << rank;
        EXPECT_EQ(log[at + 4].name, "glPopMatrix");
    }
    EXPECT_EQ(log.back().name, "glColor3f");
    EXPECT_EQ(log.back().args, (std::vector<double>{1, 1, 1}));
}

// Starting at 0 the slots run 1 to 14 without wrapping, at 14 they wrap at the first rank, and at
// 6 they wrap partway.
INSTANTIATE_TEST_SUITE_P(OldestSlot, DrawTrailTest, ::testing::Values(0, 14, 6));

TEST_F(SparkCloudTest, CloudIndicesStayInTheirBands) {
    Piece piece;
    fillTrail(piece);
    int lowest = SparkCloudCount;
    int highest = 0;
    // Each band gets 500 draws over 66 values, enough to reach both ends. The lowest and highest
    // seen are then the ends of the first and last bands, 66 and 14 * 66 + 65 = 989.
    for (int frame = 0; frame < 500; ++frame) {
        startGlCallLog();
        drawTrail(piece);
        const std::vector<GlCall> calls = callsNamed(stopGlCallLog(), "glCallList");
        ASSERT_EQ(calls.size(), 14u);
        for (std::size_t k = 0; k < calls.size(); ++k) {
            const int cloud = cloudIndex.at(static_cast<GLuint>(calls[k].args[0]));
            const int rank = static_cast<int>(k) + 1;
            ASSERT_GE(cloud, rank * 66);
            ASSERT_LT(cloud, rank * 66 + 66);
            lowest = std::min(lowest, cloud);
            highest = std::max(highest, cloud);
        }
    }
    EXPECT_EQ(lowest, 66);
    EXPECT_EQ(highest, 989);
}

// The name becomes the suffix of the generated test's name, so it has to be unique and made of
// letters and digits. The last field is how many cloud lists draw() should call.
struct TrailDrawCase {
    const char* name;
    bool resting;
    bool useTrails;
    std::size_t clouds;
};

class PieceTrailTest : public SparkCloudTest,
                       public ::testing::WithParamInterface<TrailDrawCase> {};

TEST_P(PieceTrailTest, OnlyAFlyingPieceWithTrailsOnDrawsItsTrail) {
    Settings.useTrails = GetParam().useTrails ? 1 : 0;
    Piece piece;
    piece.exploded = true;
    piece.resting = GetParam().resting;
    fillTrail(piece);
    startGlCallLog();
    piece.draw();
    std::size_t clouds = 0;
    // The piece may call lists of its own, so only names found in cloudIndex are counted; any
    // other adds 0.
    for (const GlCall& call : callsNamed(stopGlCallLog(), "glCallList"))
        clouds += cloudIndex.count(static_cast<GLuint>(call.args[0]));
    EXPECT_EQ(clouds, GetParam().clouds);
}

INSTANTIATE_TEST_SUITE_P(States, PieceTrailTest,
                         ::testing::Values(TrailDrawCase{"FlyingWithTrails", false, true, 14},
                                           TrailDrawCase{"FlyingWithoutTrails", false, false, 0},
                                           TrailDrawCase{"RestingWithTrails", true, true, 0}),
                         [](const ::testing::TestParamInfo<TrailDrawCase>& param) {
                             return std::string(param.param.name);
                         });

// The trail is drawn before the piece's own transform, in the wall's coordinates.
TEST_F(SparkCloudTest, TheTrailComesBeforeThePiecesTransform) {
    Settings.useTrails = 1;
    Piece piece;
    piece.exploded = true;
    piece.resting = false;
    piece.position = Float3(7, 8, 9);
    startGlCallLog();
    piece.draw();
    const std::vector<GlCall> log = stopGlCallLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].name, "glPushMatrix");
    // A colour call straight after the push is the trail's first grey. The piece's own translation
    // has not been made yet, so the recorded positions are not shifted by it.
    EXPECT_EQ(log[1].name, "glColor3f");
    const std::vector<GlCall> moves = callsNamed(log, "glTranslatef");
    // Fourteen translations for the trail's slots and one for the piece itself, which comes last.
    ASSERT_EQ(moves.size(), 15u);
    EXPECT_EQ(moves.back().args, (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(log.back().name, "glPopMatrix");
}

// Right after its launch a piece's trail is all sentinels, out of sight; after its first move
// one cloud shows, the newest, at the recorded position.
TEST_F(SparkCloudTest, TheFirstRecordedPositionShowsOneBrightCloud) {
    Settings.useTrails = 1;
    Piece* piece = addFlying();
    piece->position = Float3(320, 240, 0);
    piece->velocity = Float3(0, 0, 40);
    // Records one drawTrail call in a log of its own, so each use returns just that trail's
    // translations, oldest rank first. Slots holding the sentinel are translated to and drawn like
    // the others.
    const auto trailMoves = [&] {
        startGlCallLog();
        drawTrail(*piece);
        return callsNamed(stopGlCallLog(), "glTranslatef");
    };
    for (const GlCall& move : trailMoves())
        EXPECT_EQ(move.args, (std::vector<double>{-10000, -10000, 0}));

    // The move stores the position the piece had before moving in slot 0 and advances trailNext to
    // 1. The newest rank is then slot (1 + 14) % 15 = 0, the last translation logged.
    updatePieces();
    const std::vector<GlCall> moves = trailMoves();
    ASSERT_EQ(moves.size(), 14u);
    for (std::size_t k = 0; k + 1 < moves.size(); ++k)
        EXPECT_EQ(moves[k].args, (std::vector<double>{-10000, -10000, 0}));
    EXPECT_EQ(moves.back().args, (std::vector<double>{320, 240, 0}));
}

} // namespace

// The set-up draws the clouds' random numbers but compiles no list: the first trail drawn
// compiles them all, once, from those numbers.
TEST_F(SparkCloudTest, TheCloudsAreCompiledWhenTheFirstTrailIsDrawn) {
    seedRandom(TestSeed);
    startGlCallLog();
    // The clouds are still compiled from SetUp, so this call must compile nothing and take no
    // draws. buildSparkClouds then sets the list names back to 0, which makes the next compile do
    // its work.
    compileSparkClouds();
    buildSparkClouds();
    const int nextDraw = randomDraw();
    EXPECT_TRUE(callsNamed(stopGlCallLog(), "glNewList").empty());
    for (const std::uint32_t name : sparkClouds)
        ASSERT_EQ(name, 0u);
    seedRandom(TestSeed);
    startGlCallLog();
    buildSparkClouds();
    compileSparkClouds();
    const std::vector<CompiledCloud> compiledAtOnce = compiledClouds(stopGlCallLog());
    // The same next draw in both runs shows that compiling takes nothing from the generator,
    // whether or not there are lists to compile.
    EXPECT_EQ(randomDraw(), nextDraw);

    seedRandom(TestSeed);
    buildSparkClouds();
    Piece piece;
    fillTrail(piece);
    startGlCallLog();
    drawTrail(piece);
    // The second trail must find the lists ready. Had it compiled them again, the log would hold
    // twice SparkCloudCount lists and the size check below would fail.
    drawTrail(piece);
    const std::vector<CompiledCloud> compiledByTrails = compiledClouds(stopGlCallLog());
    ASSERT_EQ(compiledByTrails.size(), static_cast<std::size_t>(SparkCloudCount));
    for (int index = 0; index < SparkCloudCount; ++index) {
        const auto at = static_cast<std::size_t>(index);
        EXPECT_NE(sparkClouds[index], 0u);
        ASSERT_EQ(compiledByTrails[at].points.size(), compiledAtOnce[at].points.size()) << index;
        for (std::size_t point = 0; point < compiledAtOnce[at].points.size(); ++point) {
            EXPECT_EQ(compiledByTrails[at].points[point].x, compiledAtOnce[at].points[point].x);
            EXPECT_EQ(compiledByTrails[at].points[point].y, compiledAtOnce[at].points[point].y);
            EXPECT_EQ(compiledByTrails[at].points[point].z, compiledAtOnce[at].points[point].z);
        }
    }
}
