// SPDX-License-Identifier: MIT
#include "support/x11_test_window.h"

#include <cstdlib>

// Holds one X connection and one window for a test and gives them back window first, since closing
// the connection ends its use. Null and zero members mark what was not acquired, so destruction
// also works after a failed open().
X11TestWindow::~X11TestWindow() {
    if (xDisplay == nullptr)
        return;
    if (xWindow != 0)
        XDestroyWindow(xDisplay, xWindow);
    XCloseDisplay(xDisplay);
}

::testing::AssertionResult X11TestWindow::open(int width, int height) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return ::testing::AssertionFailure()
               << "no X display: set DISPLAY (scripts/with-display.sh starts an Xvfb)";
    xDisplay = XOpenDisplay(name);
    if (xDisplay == nullptr)
        return ::testing::AssertionFailure() << "cannot open X display " << name;
    XSetWindowAttributes attributes{};
    // Keeps a window manager from moving, resizing or decorating the window.
    attributes.override_redirect = True;
    xWindow =
        XCreateWindow(xDisplay, DefaultRootWindow(xDisplay), 0, 0, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(xDisplay, xWindow);
    // Returns only after the server has processed the create and map requests.
    XSync(xDisplay, False);
    return ::testing::AssertionSuccess();
}
