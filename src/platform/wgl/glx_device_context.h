// SPDX-License-Identifier: MIT
// The device context of a GlxTargetWindow: an X connection of the drawing thread's own, the
// server's GLX framebuffer configurations and, once a pixel format is set, a child window with
// that configuration's visual covering the target window. Private to platform/wgl.
#pragma once

#include "platform/wgl/glx_window.h"
#include "platform/wgl/wgl.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

struct PlatformDeviceContext {
    Display* display = nullptr;
    Window target = 0;
    int width = 0;
    int height = 0;
    GLXFBConfig* configs = nullptr;
    int configCount = 0;
    XVisualInfo* visuals = nullptr; // every visual of the screen, read once for the descriptions
    int visualCount = 0;
    std::vector<PIXELFORMATDESCRIPTOR> descriptions; // one per config, read once
    int formatIndex = 0;                             // 1-based; 0 until SetPixelFormat
    Colormap colormap = 0;
    Window drawable = 0;
    GLXWindow glxWindow = 0;
    bool targetMayVanish = true;                     // a host's window, checked after every swap
    bool drawableLost = false;                       // the window went away under the run
    std::atomic<std::uint64_t>* resizedTo = nullptr; // the target window's, see GlxTargetWindow
};

struct PlatformGLContext {
    PlatformDeviceContext* deviceContext;
    GLXContext context;
};

// Reads the screen's configurations and visuals and describes every configuration once, on the
// device context's connection.
void glxReadConfigs(PlatformDeviceContext* deviceContext);
// Destroys the drawable, frees the configurations and closes the connection.
void glxDestroyDeviceContext(PlatformDeviceContext* deviceContext);
