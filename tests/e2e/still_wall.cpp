// SPDX-License-Identifier: MIT
#include "e2e/still_wall.h"

#include "e2e/picture_hues.h"

#include <gtest/gtest.h>

#include <string>

const char* const kStillWallStore =
    "REGEDIT4\n\n"
    "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
    "\"Mode\"=dword:00000000\n"
    "\"enableMovement\"=dword:00000000\n";

namespace {

// Well inside the share of a small screen's width and height that the wall covers.
constexpr double kWallShare = 0.2;

} // namespace

void expectWallTilesDesktop(const RgbPicture& frame, const RgbPicture& desktop) {
    for (const double x : {0.25, 0.75}) {
        for (const double y : {0.25, 0.75}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const Hue expected = hueAt(desktop, x, y);
            ASSERT_NE(expected, Hue::black);
            EXPECT_EQ(hueAt(frame, 0.5 + (x - 0.5) * kWallShare, 0.5 + (y - 0.5) * kWallShare),
                      expected);
        }
    }
}
