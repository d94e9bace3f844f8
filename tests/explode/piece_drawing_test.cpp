// SPDX-License-Identifier: MIT
// Piece::draw on a real context: the box's vertices, normals and texture coordinates, its
// display list's life, the piece's transform and the facing of its faces. What a first draw
// shows is recorded through OpenGL feedback, what a draw calls through the call log.
#include "explode/piece.h"

#include "explode_fixture.h"
#include "gl_call_log.h"
#include "gl_feedback.h"
#include "support/gl_test_context.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

namespace {

// Checks Piece::draw by setting up an orthographic view, drawing one small box and comparing what
// comes back with tables of corners, normals and texture coordinates. Tests that look at results
// read transformed vertices from OpenGL feedback; tests that look at the calls read the call log
// between startGlCallLog and stopGlCallLog. The box's first draw compiles its display list and
// shows it at once, later draws replay that list, so each test has to mind which of the two it
// records. The tests share the fixture's context and piece, and the lifetime tests make pieces of
// their own.
constexpr float ViewSize = 256.0f;
constexpr float ViewDepth = 128.0f;

class PieceDrawingTest : public ExplodeTest {
  protected:
    // The context has to be current before the view is set up, because OpenGL calls need one. The
    // piece has no list yet, so the first draw in a test is the one that compiles it.
    void SetUp() override {
        ExplodeTest::SetUp();
        context = std::make_unique<GlTestContext>(64, 64);
        ASSERT_GL_CONTEXT(*context);
        setOrthographicView(0, ViewSize, 0, ViewSize, ViewDepth);
        // The box spans x 84 to 116, y 108 to 132 and z -8 to 0. It lies inside the 256-unit view
        // in x and y, so no edge there is clipped and every corner can be recognised. Width,
        // height and depth differ, so swapped axes would show.
        piece.position = Float3(100, 120, 0);
        piece.cornerA = Float3(-16, -12, 0);
        piece.cornerB = Float3(16, 12, -8);
        const float rectangle[4][2] = {{0.1f, 0.9f}, {0.2f, 0.9f}, {0.2f, 0.7f}, {0.1f, 0.7f}};
        std::copy(&rectangle[0][0], &rectangle[0][0] + 8, &piece.texCoords[0][0]);
    }
    // The context goes here, while the member piece lives until the fixture is destroyed. A drawn
    // piece therefore outlives its context in these tests, and its destructor has to cope with
    // that.
    void TearDown() override {
        ExplodeTest::TearDown();
        context.reset();
    }

    // The corner c0 to c7 a recorded vertex of the unturned piece lies at, or -1.
    int cornerOf(const FeedbackVertex& vertex) const {
        // Corners 0 to 3 run round the front face from (A.x, A.y), and 4 to 7 repeat that order at
        // the back. Corner 6, for instance, takes B.x, B.y (6 % 4 is 2) and B.z, which is (116,
        // 132, -8). The angles are not applied, so this holds for an unturned piece.
        const Float3& a = piece.cornerA;
        const Float3& b = piece.cornerB;
        const float z = orthographicZ(vertex, ViewDepth);
        for (int corner = 0; corner < 8; ++corner) {
            const float cx =
                piece.position.x +
                ((corner == 1 || corner == 2 || corner == 5 || corner == 6) ? b.x : a.x);
            const float cy = piece.position.y + ((corner % 4 >= 2) ? b.y : a.y);
            const float cz = corner < 4 ? a.z : b.z;
            if (std::abs(vertex.x - cx) < 1e-3f && std::abs(vertex.y - cy) < 1e-3f &&
                std::abs(z - cz) < 1e-3f)
                return corner;
        }
        // A vertex off every corner enters the set as a pair with -1, which no expected pair
        // contains, so the comparison fails.
        return -1;
    }

    // The texture coordinate tc0 to tc3 a recorded vertex carries, or -1.
    int texCoordOf(const FeedbackVertex& vertex) const {
        for (int tc = 0; tc < 4; ++tc)
            if (std::abs(vertex.s - piece.texCoords[tc][0]) < 1e-6f &&
                std::abs(vertex.t - piece.texCoords[tc][1]) < 1e-6f)
                return tc;
        return -1;
    }

    std::set<std::pair<int, int>>
    cornersAndTexCoords(const std::vector<FeedbackPrimitive>& primitives) const {
        // The set drops order and repeats, so it does not matter how feedback splits strips into
        // polygons or how often neighbouring polygons report a shared vertex.
        std::set<std::pair<int, int>> pairs;
        for (const FeedbackPrimitive& primitive : primitives)
            for (const FeedbackVertex& vertex : primitive.vertices)
                pairs.insert({cornerOf(vertex), texCoordOf(vertex)});
        return pairs;
    }

    std::unique_ptr<GlTestContext> context;
    Piece piece;
};

TEST_F(PieceDrawingTest, TheBoxHasItsCornersAndTextureCoordinates) {
    // The box sends 20 vertices, but four corner and coordinate pairs occur twice where faces meet
    // with the same texture coordinate, which leaves the 16 pairs below.
    const auto primitives = recordFeedback([&] { piece.draw(); });
    ASSERT_FALSE(primitives.empty());
    // Front face, then the top-back-bottom strip, then the left and right faces.
    const std::set<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {3, 3}, {2, 2}, {7, 0}, {6, 1},
                                                    {4, 3}, {5, 2}, {3, 0}, {7, 1}, {4, 2}, {0, 3},
                                                    {6, 0}, {2, 1}, {1, 2}, {5, 3}};
    // Culling is off in a fresh context: every face shows.
    EXPECT_EQ(cornersAndTexCoords(primitives), expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The order matters: the values index NormalVectors.
enum Normal { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

struct BoxVertex {
    GLenum primitive;
    Normal normal;
    int texCoord;
    int corner;
};

// Every vertex of the box in order, with the normal current at it.
const BoxVertex ExpectedBox[] = {
    {GL_QUAD_STRIP, PlusZ, 0, 0},  {GL_QUAD_STRIP, PlusZ, 1, 1},  {GL_QUAD_STRIP, PlusZ, 3, 3},
    {GL_QUAD_STRIP, PlusZ, 2, 2},  {GL_QUAD_STRIP, PlusY, 3, 3},  {GL_QUAD_STRIP, PlusY, 2, 2},
    {GL_QUAD_STRIP, MinusZ, 0, 7}, {GL_QUAD_STRIP, MinusZ, 1, 6}, {GL_QUAD_STRIP, MinusY, 3, 4},
    {GL_QUAD_STRIP, MinusY, 2, 5}, {GL_QUAD_STRIP, PlusZ, 0, 0},  {GL_QUAD_STRIP, PlusZ, 1, 1},
    {GL_QUADS, MinusX, 0, 3},      {GL_QUADS, MinusX, 1, 7},      {GL_QUADS, MinusX, 2, 4},
    {GL_QUADS, MinusX, 3, 0},      {GL_QUADS, PlusX, 0, 6},       {GL_QUADS, PlusX, 1, 2},
    {GL_QUADS, PlusX, 2, 1},       {GL_QUADS, PlusX, 3, 5}};

const std::vector<double> NormalVectors[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                              {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};

TEST_F(PieceDrawingTest, TheBoxIsCompiledVertexByVertexAsItIsDrawn) {
    startGlCallLog();
    piece.draw();
    const std::vector<GlCall> log = stopGlCallLog();

    const Float3& a = piece.cornerA;
    const Float3& b = piece.cornerB;
    // These corners are relative to the piece's position, unlike those in cornerOf. The position
    // reaches OpenGL through glTranslatef, so the list stays valid while the piece moves.
    const Float3 corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                               {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    std::vector<double> normal;
    std::vector<double> texCoord;
    GLenum primitive = 0;
    std::size_t vertex = 0;
    int primitives = 0;
    // Normal and texture coordinate are current state in OpenGL: a value holds until the next call
    // replaces it. The loop keeps the latest of each and compares them at every glVertex3f, so one
    // normal sent for a whole face counts for all its vertices.
    for (const GlCall& call : log) {
        if (call.name == "glNewList") {
            EXPECT_EQ(call.args[0], piece.displayList);
            EXPECT_EQ(call.args[1], GL_COMPILE_AND_EXECUTE);
        } else if (call.name == "glBegin") {
            primitive = static_cast<GLenum>(call.args[0]);
            ++primitives;
        } else if (call.name == "glNormal3fv") {
            normal = call.args;
        } else if (call.name == "glTexCoord2fv") {
            texCoord = call.args;
        } else if (call.name == "glVertex3f") {
            // Stops the test at a surplus vertex before it can index past the table; the count
            // after the loop catches missing ones.
            ASSERT_LT(vertex, std::size(ExpectedBox));
            const BoxVertex& expected = ExpectedBox[vertex];
            const Float3& corner = corners[expected.corner];
            EXPECT_EQ(primitive, expected.primitive) << "vertex " << vertex;
            EXPECT_EQ(normal, NormalVectors[expected.normal]) << "vertex " << vertex;
            EXPECT_EQ(texCoord, (std::vector<double>{piece.texCoords[expected.texCoord][0],
                                                     piece.texCoords[expected.texCoord][1]}))
                << "vertex " << vertex;
            EXPECT_EQ(call.args, (std::vector<double>{corner.x, corner.y, corner.z}))
                << "vertex " << vertex;
            ++vertex;
        }
    }
    EXPECT_EQ(vertex, std::size(ExpectedBox));
    // The table gives the kind of primitive at each vertex but not where one ends and another of
    // the same kind begins, so the glBegin calls are counted separately.
    EXPECT_EQ(primitives, 3);
    EXPECT_EQ(callsNamed(log, "glEndList").size(), 1u);
}

TEST_F(PieceDrawingTest, LaterDrawsOnlyCallTheList) {
    piece.draw();
    const GLuint list = piece.displayList;
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    startGlCallLog();
    piece.draw();
    const std::vector<GlCall> log = stopGlCallLog();
    EXPECT_EQ(piece.displayList, list);
    const std::vector<std::string> expected = {"glPushMatrix", "glTranslatef", "glRotatef",
                                               "glRotatef",    "glRotatef",    "glCallList",
                                               "glPopMatrix"};
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t k = 0; k < log.size(); ++k)
        EXPECT_EQ(log[k].name, expected[k]);
    EXPECT_EQ(log[5].args, (std::vector<double>{static_cast<double>(list)}));
}

TEST_F(PieceDrawingTest, TheTransformIsPositionThenXThenYThenZ) {
    // Three different angles make a swapped axis visible. OpenGL multiplies each new matrix on the
    // right, so the call made last acts on a vertex first: the calls run X, Y, Z while the box is
    // turned about Z, then Y, then X.
    piece.angles = Float3(10, 20, 30);
    startGlCallLog();
    piece.draw();
    const std::vector<GlCall> log = stopGlCallLog();
    const std::vector<GlCall> moves = callsNamed(log, "glTranslatef");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args, (std::vector<double>{100, 120, 0}));
    const std::vector<GlCall> turns = callsNamed(log, "glRotatef");
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[0].args, (std::vector<double>{10, 1, 0, 0}));
    EXPECT_EQ(turns[1].args, (std::vector<double>{20, 0, 1, 0}));
    EXPECT_EQ(turns[2].args, (std::vector<double>{30, 0, 0, 1}));
}

// Seen from the front only the front face survives back-face culling; turned round, only the
// back face does. (Each feedback is of a first draw: Mesa 22.3 crashes replaying a display list
// in feedback mode.)
TEST_F(PieceDrawingTest, CullingLeavesTheFacesTowardsTheViewer) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Side faces seen edge-on project to lines, yet may still be reported, and their vertices
    // reach both depths. The shoelace sum gives twice the signed area: about 1536 in size for the
    // 32 by 24 front face and about 0 for a line, so a threshold of 1 separates them.
    const auto nonDegenerate = [](const std::vector<FeedbackPrimitive>& primitives) {
        std::vector<FeedbackPrimitive> kept;
        for (const FeedbackPrimitive& primitive : primitives) {
            double area = 0;
            const auto& v = primitive.vertices;
            for (std::size_t k = 0; k < v.size(); ++k) {
                const FeedbackVertex& p = v[k];
                const FeedbackVertex& q = v[(k + 1) % v.size()];
                area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
            }
            if (std::abs(area) > 1.0)
                kept.push_back(primitive);
        }
        return kept;
    };
    for (const auto& primitive : nonDegenerate(recordFeedback([&] { piece.draw(); })))
        for (const FeedbackVertex& vertex : primitive.vertices)
            EXPECT_NEAR(orthographicZ(vertex, ViewDepth), 0.0f, 1e-3f);

    Piece turnedRound;
    turnedRound.position = piece.position;
    turnedRound.cornerA = piece.cornerA;
    turnedRound.cornerB = piece.cornerB;
    // Half a turn about Y maps z to -z, so the back face at -8 comes to lie at 8, nearest the
    // viewer.
    turnedRound.angles = Float3(0, 180, 0);
    const auto turned = nonDegenerate(recordFeedback([&] { turnedRound.draw(); }));
    ASSERT_FALSE(turned.empty());
    for (const auto& primitive : turned)
        for (const FeedbackVertex& vertex : primitive.vertices)
            EXPECT_NEAR(orthographicZ(vertex, ViewDepth), 8.0f, 1e-3f);
}

// The corner c1 = (B.x, A.y, 0) turned about Z, then Y, then X, then moved to the position.
TEST_F(PieceDrawingTest, AnglesTurnAboutZThenYThenX) {
    piece.angles = Float3(90, 90, 0);
    // Ry(90) takes (16, -12, 0) to (0, -12, -16); Rx(90) then to (0, 16, -12).
    const auto primitives = recordFeedback([&] { piece.draw(); });
    // Turning about X before Y would put this corner at (88, 120, -16) instead. The texture
    // coordinate is compared too, so that another corner landing on the spot cannot pass for this
    // one.
    bool found = false;
    for (const FeedbackPrimitive& primitive : primitives)
        for (const FeedbackVertex& vertex : primitive.vertices)
            if (std::abs(vertex.x - 100.0f) < 1e-3f && std::abs(vertex.y - 136.0f) < 1e-3f &&
                std::abs(orthographicZ(vertex, ViewDepth) + 12.0f) < 1e-3f && vertex.s == 0.2f &&
                vertex.t == 0.9f)
                found = true;
    EXPECT_TRUE(found);
}

TEST_F(PieceDrawingTest, DrawingLeavesTheModelviewMatrixAsItWas) {
    // Starts from a matrix other than the identity, so a draw that merely reset the matrix would
    // be noticed.
    glTranslatef(3, 4, 5);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    piece.angles = Float3(10, 20, 30);
    // The first draw compiles the list and the second calls it, so both paths have to restore the
    // matrix.
    piece.draw();
    piece.draw();
    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    // Exact equality suits a push and pop; undoing the turns by opposite ones would leave rounding
    // errors.
    EXPECT_TRUE(std::equal(before, before + 16, after));
}

TEST_F(PieceDrawingTest, DestroyingAPieceDeletesOnlyItsOwnList) {
    auto drawn = std::make_unique<Piece>();
    drawn->draw();
    const GLuint drawnList = drawn->displayList;
    auto other = std::make_unique<Piece>();
    other->draw();
    const GLuint otherList = other->displayList;
    ASSERT_NE(drawnList, otherList);

    // Never drawn: no list to delete, and every other list stays.
    auto neverDrawn = std::make_unique<Piece>();
    EXPECT_EQ(neverDrawn->displayList, 0u);
    neverDrawn.reset();
    EXPECT_TRUE(glIsList(drawnList));
    EXPECT_TRUE(glIsList(otherList));

    drawn.reset();
    EXPECT_FALSE(glIsList(drawnList));
    EXPECT_TRUE(glIsList(otherList));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PieceDrawingTest, AChildGetsItsOwnListForTheSameRectangle) {
    // The corner coordinates are compiled into the list, so a child sharing its parent's list
    // would appear at the parent's size.
    Piece child;
    child.cornerA = piece.cornerA * Float3(0.5f, 0.5f, 0.5f);
    child.cornerB = piece.cornerB * Float3(0.5f, 0.5f, 0.5f);
    std::copy(&piece.texCoords[0][0], &piece.texCoords[0][0] + 8, &child.texCoords[0][0]);
    piece.draw();
    child.draw();
    EXPECT_NE(child.displayList, 0u);
    EXPECT_NE(child.displayList, piece.displayList);
}

// At the end of a run the pieces go after the context: deleting their lists then is harmless.
TEST_F(PieceDrawingTest, PiecesOutliveTheirContextHarmlessly) {
    for (int k = 0; k < 3; ++k) {
        Piece* drawn = addFlying();
        drawn->draw();
        ASSERT_NE(drawn->displayList, 0u);
    }
    // Reverses the usual order on purpose. TearDown resets the pointer once more, which does
    // nothing when it is already empty.
    context.reset();
    pieceList.destroyAll();
    EXPECT_EQ(pieceList.size(), 0u);
}

} // namespace
