// SPDX-License-Identifier: MIT
#include "explode/piece_grid.h"

#include "explode_fixture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using PieceGridTest = ExplodeTest;

// Takes the coordinates as pairs (s, t) for tc0 to tc3, the order in which Piece stores them. The
// fixed array size lets callers pass a braced list and rejects one with too many rows at compile
// time.
void expectTexCoords(const Piece& piece, const float (&expected)[4][2]) {
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_FLOAT_EQ(piece.texCoords[corner][0], expected[corner][0]) << "tc" << corner;
        EXPECT_FLOAT_EQ(piece.texCoords[corner][1], expected[corner][1]) << "tc" << corner;
    }
}

TEST_F(PieceGridTest, TwentyByFifteenOnVga) {
    // On 640 by 480 the cells are 32 by 32, so the corners lie 16 either side of the centre and
    // the depth is (32 + 32) * -0.3 = -19.2. Row j spans t from (15 - j) / 15 down to (14 - j) /
    // 15: t falls as y rises.
    Settings.x_div = 20;
    Settings.y_div = 15;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 300u);

    const Piece& first = *pieceList.at(0);
    EXPECT_FLOAT3_EQ(first.cornerA, -16.0f, -16.0f, 0.0f);
    EXPECT_FLOAT3_EQ(first.cornerB, 16.0f, 16.0f, -19.2f);
    EXPECT_FLOAT3_EQ(first.position, 16.0f, 16.0f, 0.0f);
    expectTexCoords(first, {{0.0f, 1.0f}, {0.05f, 1.0f}, {0.05f, 14.0f / 15}, {0.0f, 14.0f / 15}});

    const Piece& second = *pieceList.at(1);
    EXPECT_FLOAT3_EQ(second.position, 16.0f, 48.0f, 0.0f);
    expectTexCoords(
        second, {{0.0f, 14.0f / 15}, {0.05f, 14.0f / 15}, {0.05f, 13.0f / 15}, {0.0f, 13.0f / 15}});

    // Column by column: the 16th piece starts the second column at the bottom.
    EXPECT_FLOAT3_EQ(pieceList.at(15)->position, 48.0f, 16.0f, 0.0f);
    // Index 299 is column 19, row 14, the last of both: its centre is 19.5 * 32 = 624 and 14.5 *
    // 32 = 464.
    EXPECT_FLOAT3_EQ(pieceList.at(299)->position, 624.0f, 464.0f, 0.0f);
    expectTexCoords(*pieceList.at(299),
                    {{0.95f, 1.0f / 15}, {1.0f, 1.0f / 15}, {1.0f, 0.0f}, {0.95f, 0.0f}});
}

TEST_F(PieceGridTest, EveryGridPieceStartsInTheWall) {
    Settings.x_div = 4;
    Settings.y_div = 3;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 12u);
    for (std::size_t k = 0; k < pieceList.size(); ++k) {
        const Piece& piece = *pieceList.at(k);
        EXPECT_FALSE(piece.exploded);
        // Wall pieces count as resting just like pieces that have finished flying, so exploded is
        // the flag that tells the two apart.
        EXPECT_TRUE(piece.resting);
        EXPECT_EQ(piece.generation, 0);
        // Zero means that no display list has been made yet; building the grid needs no OpenGL
        // context.
        EXPECT_EQ(piece.displayList, 0u);
        EXPECT_FLOAT3_EQ(piece.angles, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT3_EQ(piece.velocity, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT3_EQ(piece.damping, 0.8f, 0.8f, 0.8f);
        EXPECT_EQ(piece.trailLength, TrailLength);
        EXPECT_EQ(piece.trailNext, 0);
        // Unused trail slots hold a point far outside the picture instead of a count of valid
        // entries, so each slot has to be filled when the piece is made.
        for (int slot = 0; slot < TrailLength; ++slot)
            EXPECT_FLOAT3_EQ(piece.trail[slot], -10000.0f, -10000.0f, 0.0f);
    }
}

TEST_F(PieceGridTest, OneByOneCoversTheWholePicture) {
    // The cell size comes from the screen size, so both dimensions have to be set before
    // buildPieceGrid runs.
    screenWidth = 1024;
    screenHeight = 768;
    Settings.x_div = 1;
    Settings.y_div = 1;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 1u);
    EXPECT_FLOAT3_EQ(pieceList.at(0)->position, 512.0f, 384.0f, 0.0f);
    expectTexCoords(*pieceList.at(0), {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}});
}

TEST_F(PieceGridTest, NonSquareCells) {
    screenWidth = 1024;
    screenHeight = 768;
    Settings.x_div = 25;
    Settings.y_div = 19;
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), 475u);
    const Piece& first = *pieceList.at(0);
    // The cells are 1024 / 25 = 40.96 wide and 768 / 19, about 40.42, high, which gives a depth of
    // about 81.38 * -0.3 = -24.41. The last two are compared with a tolerance because the expected
    // numbers are themselves rounded.
    EXPECT_FLOAT_EQ(first.cornerB.x - first.cornerA.x, 40.96f);
    EXPECT_NEAR(first.cornerB.y - first.cornerA.y, 40.42, 0.005);
    EXPECT_NEAR(first.cornerB.z, -24.41, 0.005);
}

// Every value of every piece to the bit on a grid whose cells are no round numbers: each worked
// out in double from the float cell size and reciprocals and rounded once to float.
struct OddGrid {
    int columns;
    int rows;
};

class GridPrecisionTest : public ExplodeTest, public ::testing::WithParamInterface<OddGrid> {};

TEST_P(GridPrecisionTest, ValuesAreWorkedOutInDoubleAndRoundedOnce) {
    const int columns = GetParam().columns;
    const int rows = GetParam().rows;
    screenWidth = 1366;
    screenHeight = 768;
    Settings.x_div = static_cast<float>(columns);
    Settings.y_div = static_cast<float>(rows);
    buildPieceGrid();
    ASSERT_EQ(pieceList.size(), static_cast<std::size_t>(columns * rows));

    // Cell sizes and reciprocals are divided in float and only then widened. Dividing in double
    // here would carry other low bits into the products below and could change the final rounding.
    const float cw = 1366.0f / static_cast<float>(columns);
    const float ch = 768.0f / static_cast<float>(rows);
    const double rx = 1.0f / static_cast<float>(columns);
    const double ry = 1.0f / static_cast<float>(rows);
    const float depth = static_cast<float>((static_cast<double>(cw) + ch) * -0.3);
    // The case shows the difference: the box depth read all in float has other bits.
    ASSERT_NE(floatBits(depth), floatBits((cw + ch) * -0.3f));

    const auto rounded = [](double value) { return static_cast<float>(value); };
    // Advances with the inner loop over rows, so it follows the column by column order of the
    // list.
    std::size_t k = 0;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j, ++k) {
            const Piece& piece = *pieceList.at(k);
            // Position, cornerA, cornerB and then the four texture coordinates, in the same order
            // as the array of actual values. For column 1 of 25 the x centre is 3 * 54.64 * 0.5 =
            // 81.96.
            const float expected[] = {rounded((2.0 * i + 1) * cw * 0.5),
                                      rounded((2.0 * j + 1) * ch * 0.5),
                                      0.0f,
                                      rounded(-0.5 * cw),
                                      rounded(-0.5 * ch),
                                      0.0f,
                                      rounded(0.5 * cw),
                                      rounded(0.5 * ch),
                                      depth,
                                      rounded(i * rx),
                                      rounded((rows - j) * ry),
                                      rounded((i + 1) * rx),
                                      rounded((rows - j) * ry),
                                      rounded((i + 1) * rx),
                                      rounded((rows - j - 1) * ry),
                                      rounded(i * rx),
                                      rounded((rows - j - 1) * ry)};
            const float actual[] = {
                piece.position.x,      piece.position.y,      piece.position.z,
                piece.cornerA.x,       piece.cornerA.y,       piece.cornerA.z,
                piece.cornerB.x,       piece.cornerB.y,       piece.cornerB.z,
                piece.texCoords[0][0], piece.texCoords[0][1], piece.texCoords[1][0],
                piece.texCoords[1][1], piece.texCoords[2][0], piece.texCoords[2][1],
                piece.texCoords[3][0], piece.texCoords[3][1]};
            // Comparing bits is stricter than EXPECT_FLOAT_EQ, which accepts a few units in the
            // last place, and it also tells -0 from 0. ASSERT stops at the first wrong value, so
            // one slip does not report every cell.
            for (std::size_t v = 0; v < std::size(expected); ++v)
                ASSERT_EQ(floatBits(actual[v]), floatBits(expected[v]))
                    << "cell " << i << "," << j << " value " << v << ": " << actual[v] << " "
                    << expected[v];
        }
}

// On 22 x 19 the reciprocals, too, differ from the cell size divided by the screen size.
INSTANTIATE_TEST_SUITE_P(OnA1366By768Screen, GridPrecisionTest,
                         ::testing::Values(OddGrid{25, 19}, OddGrid{22, 19}),
                         [](const ::testing::TestParamInfo<OddGrid>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence "25By19".
                             return std::to_string(param.param.columns) + "By" +
                                    std::to_string(param.param.rows);
                         });

struct EmptyGridCase {
    float columns;
    float rows;
};

class EmptyGridTest : public ExplodeTest, public ::testing::WithParamInterface<EmptyGridCase> {};

// A negative or NaN division has no valid piece count, and converting such a float to an unsigned
// integer is undefined in C++. These grids therefore have to come out empty without relying on
// that conversion.
TEST_P(EmptyGridTest, BuildsNothing) {
    Settings.x_div = GetParam().columns;
    Settings.y_div = GetParam().rows;
    buildPieceGrid();
    EXPECT_EQ(pieceList.size(), 0u);
}

// One bad division is enough to empty the grid, so each kind is tried in either direction beside a
// usable one.
INSTANTIATE_TEST_SUITE_P(
    ZeroNegativeOrNotANumber, EmptyGridTest,
    ::testing::Values(EmptyGridCase{0, 15}, EmptyGridCase{20, 0}, EmptyGridCase{0, 0},
                      EmptyGridCase{-3, 5}, EmptyGridCase{5, -1},
                      EmptyGridCase{std::numeric_limits<float>::quiet_NaN(), 5},
                      EmptyGridCase{5, std::numeric_limits<float>::quiet_NaN()}));

TEST_F(PieceGridTest, FractionalDivisionsRoundTheCountUp) {
    // Columns 0, 1 and 2 all start below 2.5, so the partly covered third column still gets its
    // piece.
    Settings.x_div = 2.5f;
    Settings.y_div = 1;
    buildPieceGrid();
    EXPECT_EQ(pieceList.size(), 3u);
}

} // namespace
