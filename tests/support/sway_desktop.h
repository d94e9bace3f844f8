// SPDX-License-Identifier: MIT
// The desktop of a test's sway: a known picture put up as an output's background (swaybg, from
// a PNG the test writes) and the output read back as grim copies it.
#pragma once

#include "host/desktop/picture.h"
#include "support/root_picture.h"
#include "support/sway_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Shows colourAt(x, y) for every pixel of the width x height output as its background, and
// waits until the output shows it; says why when it cannot.
::testing::AssertionResult showSwayPicture(const SwayServer& server, const std::string& output,
                                           int width, int height,
                                           const std::function<Rgb(int x, int y)>& colourAt);

// quadrantPicture as the output's background.
::testing::AssertionResult
showSwayQuadrantPicture(const SwayServer& server, const std::string& output, int width, int height);

// Whether an output's pixels as grim read them are its desktop's: all but a few, as the
// compositor draws the cursor into what grim reads.
bool grimShowsDesktop(const RgbPicture& shown, const RgbPicture& desktop);

// The output's pixels as grim reads them; false when it cannot.
bool grabSwayOutput(const SwayServer& server, const std::string& output, RgbPicture& picture);
