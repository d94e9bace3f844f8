// SPDX-License-Identifier: MIT
// The desktop most display tests grab: a private Xvfb whose root shows quadrantPicture.
#pragma once

#include "support/xvfb_server.h"

#include <gtest/gtest.h>

// Puts quadrantPicture(x, y, width, height) on server's root window; says whether the server
// came up or the picture could not be set when either failed.
::testing::AssertionResult showQuadrantPicture(const XvfbServer& server, int width, int height);
