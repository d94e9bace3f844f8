// SPDX-License-Identifier: MIT
// The wall's boxes compiled ahead of the first frame. A huge wall takes seconds to compile; done
// inside the first frame, which always finishes, that would hold up the end of a run for as
// long, while here the start-up can stop after any piece.
#include "explode/wall_lists.h"

#include "common/run_state.h"
#include "explode/piece_list.h"
#include "settings/settings.h"

#include <cstdint>

namespace {
// The one Mode that draws the pieces.
constexpr std::int32_t ExplodeMode = 0;
} // namespace

void compileWallLists() {
    if (Settings.Mode != ExplodeMode)
        return;
    for (std::size_t k = 0; k < pieceList.size() && !runIsStopping(); ++k) {
        Piece& piece = *pieceList.at(k);
        if (piece.displayList == 0)
            piece.compile();
    }
}
