// SPDX-License-Identifier: MIT
// The process's choice of --unpaced, set before the drawing thread starts and only read after.
#include "platform/wgl/frame_gate.h"

namespace {

bool framesUnpaced = false;

} // namespace

void glSetFramesUnpaced(bool unpaced) {
    framesUnpaced = unpaced;
}

bool glFramesUnpaced() {
    return framesUnpaced;
}
