// SPDX-License-Identifier: MIT
// The wall's boxes compiled into their display lists during the run's start-up.
#pragma once

// In Mode 0, compiles the box of every piece of the PieceList that has no display list yet, in
// list order, so that the first frame only replays them. Stops between two pieces when the run is
// being stopped; the pieces left without a list are destroyed with the rest at the run's end.
void compileWallLists();
