// SPDX-License-Identifier: MIT
#include "support/quadrant_desktop.h"

#include "support/root_picture.h"

::testing::AssertionResult showQuadrantPicture(const XvfbServer& server, int width, int height) {
    if (!server.started())
        return ::testing::AssertionFailure() << "cannot start Xvfb";
    // The width and height only decide where the quadrants meet; the whole root is painted
    // whatever they are, so pass the screen's size for equal blocks.
    if (!setRootPicture(server.display(), [width, height](int x, int y) {
            return quadrantPicture(x, y, width, height);
        }))
        return ::testing::AssertionFailure() << "cannot set the root window's picture";
    return ::testing::AssertionSuccess();
}
