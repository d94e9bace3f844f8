// SPDX-License-Identifier: MIT
// A device context and a rendering context, as every GL context back end shares them: the
// formats described once, the chosen one, the drawable's size and its loss. What a back end
// (GLX, EGL) does with its own handles is behind GlContextBackend. Private to platform/wgl.
#pragma once

#include "platform/wgl/frame_gate.h"
#include "platform/wgl/wgl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A rendering context of one back end; the back end derives its own with its handle.
struct PlatformGLContext {
    explicit PlatformGLContext(PlatformDeviceContext* owner) : deviceContext(owner) {}
    virtual ~PlatformGLContext() = default;
    PlatformDeviceContext* const deviceContext;
};

// The GL side of one device context: its connection, its formats and, once a format is set,
// the drawable that covers the target window.
class GlContextBackend {
  public:
    virtual ~GlContextBackend() = default;
    // The window that the drawable will cover, as its window system names it (on X11 the
    // window id); given once, before a format is set.
    virtual void attachTo(std::uintptr_t window) = 0;
    // The attached window's size now, read on the device context's own connection; false when
    // the window is gone.
    virtual bool targetSize(int* width, int* height) = 0;
    // Every format, described, in the back end's own order: format 1 is the first.
    virtual std::vector<PIXELFORMATDESCRIPTOR> describeFormats() = 0;
    // The format that the back end's own chooser ranks first for the description; 0 for none.
    virtual int chooseFormat(const PIXELFORMATDESCRIPTOR& description) = 0;
    // Makes the drawable of format index (1-based) over the target window at this size.
    virtual bool setFormat(int index, int width, int height) = 0;
    virtual PlatformGLContext* createContext(PlatformDeviceContext* deviceContext) = 0;
    virtual bool makeCurrent(PlatformGLContext* context) = 0;
    // Leaves the calling thread with no current context.
    virtual bool releaseCurrent() = 0;
    virtual void destroyContext(PlatformGLContext* context) = 0;
    virtual void swapBuffers() = 0;
    // Whether the drawable still exists: a host may destroy its window at any time.
    virtual bool drawableAlive() = 0;
    virtual bool resizeDrawable(int width, int height) = 0;
    // Whether the window system itself went away (the X server ended): what fails after that
    // is part of the run's end, not a failure to tell.
    virtual bool windowSystemGone() const = 0;
};

struct PlatformDeviceContext {
    explicit PlatformDeviceContext(std::unique_ptr<GlContextBackend> contextBackend)
        : backend(std::move(contextBackend)), descriptions(backend->describeFormats()) {}

    const std::unique_ptr<GlContextBackend> backend;
    const std::vector<PIXELFORMATDESCRIPTOR> descriptions; // one per format, read once
    int formatIndex = 0;                                   // 1-based; 0 until SetPixelFormat
    int width = 0;
    int height = 0;
    bool targetMayVanish = true;                     // a host's window, checked after every swap
    bool drawableLost = false;                       // the window went away under the run
    std::atomic<std::uint64_t>* resizedTo = nullptr; // the target window's, see GlTargetWindow
    FrameGate* frameGate = nullptr;                  // the target window's; none: back to back
};
