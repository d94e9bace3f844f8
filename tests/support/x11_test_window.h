// SPDX-License-Identifier: MIT
// A plain mapped window of a test's own on $DISPLAY, on a connection of its own, for tests that
// hand a real X window to the platform layer.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

class X11TestWindow {
  public:
    X11TestWindow() = default;
    // Destroys the window and closes the connection.
    ~X11TestWindow();

    X11TestWindow(const X11TestWindow&) = delete;
    X11TestWindow& operator=(const X11TestWindow&) = delete;

    // Opens $DISPLAY and maps an override-redirect window of width x height at the top left;
    // says why when there is no display to open.
    ::testing::AssertionResult open(int width, int height);

    Display* display() const { return xDisplay; }
    Window window() const { return xWindow; }

  private:
    Display* xDisplay = nullptr;
    Window xWindow = 0;
};
