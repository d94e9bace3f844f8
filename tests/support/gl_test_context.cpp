// SPDX-License-Identifier: MIT
#include "support/gl_test_context.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

// Opens an X window with an OpenGL context current on it, and reads its pixels back. The
// constructor stops at the first step that fails and leaves a reason in failureText and context
// null, which is what ready() tests. The destructor releases whatever was made up to that point,
// in reverse order. Reading and swapping use the context made current here, so they belong on the
// constructing thread after ready() is true.
GlTestContext::GlTestContext(int width, int height, const std::string& displayName)
    : windowWidth(width), windowHeight(height) {
    const char* name = displayName.empty() ? std::getenv("DISPLAY") : displayName.c_str();
    if (name == nullptr || *name == '\0') {
        failureText = "no X display: set DISPLAY (the test scripts start an Xvfb)";
        return;
    }
    xDisplay = XOpenDisplay(name);
    if (xDisplay == nullptr) {
        failureText = std::string("cannot open X display ") + name;
        return;
    }
    // Flags stand alone, sizes take a value, and None ends the list.
    int attributes[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
        8,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo* visual = glXChooseVisual(xDisplay, DefaultScreen(xDisplay), attributes);
    if (visual == nullptr) {
        failureText = "the X server offers no double-buffered RGBA visual with a depth buffer";
        return;
    }
    Window root = RootWindow(xDisplay, visual->screen);
    colormap = XCreateColormap(xDisplay, root, visual->visual, AllocNone);
    XSetWindowAttributes windowAttributes{};
    // A window whose visual differs from its parent's needs a colormap of that visual and a border
    // pixel of its own, else the server answers BadMatch.
    windowAttributes.colormap = colormap;
    windowAttributes.border_pixel = 0;
    // Keeps a window manager from moving or resizing the window.
    windowAttributes.override_redirect = True;
    xWindow =
        XCreateWindow(xDisplay, root, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWBorderPixel | CWOverrideRedirect, &windowAttributes);
    XMapWindow(xDisplay, xWindow);
    XSync(xDisplay, False);
    context = glXCreateContext(xDisplay, visual, nullptr, True);
    XFree(visual);
    if (context == nullptr) {
        failureText = "glXCreateContext failed";
        return;
    }
    if (!glXMakeCurrent(xDisplay, xWindow, context)) {
        glXDestroyContext(xDisplay, context);
        context = nullptr;
        failureText = "glXMakeCurrent failed";
        return;
    }
    glViewport(0, 0, width, height);
}

GlTestContext::~GlTestContext() {
    if (xDisplay == nullptr)
        return;
    if (context != nullptr) {
        // A context still current is not destroyed until it is released.
        glXMakeCurrent(xDisplay, None, nullptr);
        glXDestroyContext(xDisplay, context);
    }
    if (xWindow != 0)
        XDestroyWindow(xDisplay, xWindow);
    if (colormap != 0)
        XFreeColormap(xDisplay, colormap);
    XCloseDisplay(xDisplay);
}

std::vector<std::uint8_t> GlTestContext::readBackBuffer() const {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(windowWidth) * windowHeight * 3);
    // Rows are packed without padding: at width 5 a row is 15 bytes, where the default alignment
    // of 4 would write 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t rowBytes = static_cast<std::size_t>(windowWidth) * 3;
    // OpenGL's first row is the lowest: with height 4, row 0 goes to row 3.
    for (int row = 0; row < windowHeight; ++row)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                    topDown.begin() +
                        static_cast<std::ptrdiff_t>((windowHeight - 1 - row) * rowBytes));
    return topDown;
}

void GlTestContext::swap() const {
    glXSwapBuffers(xDisplay, xWindow);
}
