// SPDX-License-Identifier: MIT
// The wall: one piece per cell of the x_div x y_div grid over the W x H picture, column by
// column from the left, each column from the bottom row up.
#include "explode/piece_grid.h"

#include "common/run_state.h"
#include "common/screen_size.h"
#include "explode/piece_list.h"
#include "settings/settings.h"

#include <cstdint>

namespace {
// How deep a box reaches behind its front face, as a fraction of its cell's width + height.
constexpr double BoxDepthFactor = -0.3;
// How many pieces are made between two looks at whether the run is being stopped: a few
// milliseconds of work, so that a stop is seen at once while the look costs nothing.
constexpr std::int64_t PiecesPerStopCheck = 1024;

void setUpGridPiece(Piece& piece, float i, float j, float cw, float ch, float rx, float ry,
                    float rows) {
    const float i1 = i + 1.0f;
    const float j1 = j + 1.0f;
    piece.position.set((i + i1) * cw * 0.5f, (j + j1) * ch * 0.5f, 0.0f);
    piece.cornerA.set(-0.5f * cw, -0.5f * ch, 0.0f);
    piece.cornerB.set(0.5f * cw, 0.5f * ch,
                      static_cast<float>((static_cast<double>(cw) + ch) * BoxDepthFactor));
    const float sLeft = i * rx;
    const float sRight = i1 * rx;
    const float tBottom = (rows - j) * ry;
    const float tTop = (rows - j1) * ry;
    piece.texCoords[0][0] = sLeft;
    piece.texCoords[0][1] = tBottom;
    piece.texCoords[1][0] = sRight;
    piece.texCoords[1][1] = tBottom;
    piece.texCoords[2][0] = sRight;
    piece.texCoords[2][1] = tTop;
    piece.texCoords[3][0] = sLeft;
    piece.texCoords[3][1] = tTop;
}
} // namespace

void buildPieceGrid() {
    const float columns = Settings.x_div;
    const float rows = Settings.y_div;
    if (!(columns > 0.0f) || !(rows > 0.0f))
        return;
    const float cw = static_cast<float>(screenWidth) / columns;
    const float ch = static_cast<float>(screenHeight) / rows;
    const float rx = 1.0f / columns;
    const float ry = 1.0f / rows;
    std::int64_t made = 0;
    for (std::int64_t column = 0; static_cast<float>(column) < columns; ++column) {
        for (std::int64_t row = 0; static_cast<float>(row) < rows; ++row) {
            // The pieces made so far are in the list, where the run's end destroys them.
            if (made % PiecesPerStopCheck == 0 && runIsStopping())
                return;
            // With the list full (or memory gone) every further cell would be skipped too.
            Piece* piece = newPiece();
            if (piece == nullptr)
                return;
            setUpGridPiece(*piece, static_cast<float>(column), static_cast<float>(row), cw, ch, rx,
                           ry, rows);
            pieceList.append(piece);
            ++made;
        }
    }
}
