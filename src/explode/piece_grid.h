// SPDX-License-Identifier: MIT
// The wall: one piece per cell of the x_div x y_div grid laid over the desktop picture.
#pragma once

// Appends a fresh wall to the (empty) PieceList.
void buildPieceGrid();
