// SPDX-License-Identifier: MIT
// An OpenGL context current on the calling thread, drawing into a mapped window of a given size
// on an X display, for tests that draw and read pixels back (Mesa's software renderer).
#pragma once

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <cstdint>
#include <string>
#include <vector>

class GlTestContext {
  public:
    // Opens the display (the DISPLAY variable when the name is empty), creates a double-buffered
    // RGBA window with a depth buffer, maps it and makes a context current on it.
    // ready() tells whether all of that worked; failure() says what did not.
    GlTestContext(int width, int height, const std::string& displayName = "");
    ~GlTestContext();

    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ready() const { return context != nullptr; }
    const std::string& failure() const { return failureText; }

    Display* display() const { return xDisplay; }
    Window window() const { return xWindow; }
    int width() const { return windowWidth; }
    int height() const { return windowHeight; }

    // The back buffer as RGB bytes, rows from the top of the window.
    std::vector<std::uint8_t> readBackBuffer() const;
    void swap() const;

  private:
    Display* xDisplay = nullptr;
    Window xWindow = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    int windowWidth;
    int windowHeight;
    std::string failureText;
};

// In a test body: skips nothing, fails with the reason when no context can be had.
#define ASSERT_GL_CONTEXT(ctx) ASSERT_TRUE((ctx).ready()) << (ctx).failure()
