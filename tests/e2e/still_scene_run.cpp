// SPDX-License-Identifier: MIT
#include "e2e/still_scene_run.h"

namespace {
// Readies the server's screen and the settings for a test: SetUp paints the quadrant picture,
// opens a connection and then stores the text below, and TearDown closes the connection.
const char* const StillScene = "REGEDIT4\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"
                               "\"Mode\"=dword:00000001\n"
                               "\"enableMovement\"=dword:00000000\n"
                               "\"xyAmplitude\"=dword:00000000\n";
} // namespace

void StillSceneRun::SetUp() {
    ASSERT_TRUE(showQuadrantPicture(server, screenWidth, screenHeight));
    display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    config.writeStore(StillScene);
}

void StillSceneRun::TearDown() {
    // Null when SetUp stopped before or at XOpenDisplay.
    if (display != nullptr)
        XCloseDisplay(display);
}
