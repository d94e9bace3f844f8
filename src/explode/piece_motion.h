// SPDX-License-Identifier: MIT
// Each Mode 0 frame, after the pieces are drawn: their motion, launches, children and removal.
#pragma once

// Moves every flying piece one step, damps its velocity and brings it to rest.
void updatePieces();

// Launches wall pieces at random, replaces finished pieces by children, removes finished pieces
// and those past the last generation, and builds a fresh wall once the list is empty.
void explodeStep();
