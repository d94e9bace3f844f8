// SPDX-License-Identifier: MIT
// The kind of window that the WGL layer draws into. A window-system back end makes one for the
// run's window (platform/x11/x11_target_window.h on X11); tests make one for a window of theirs.
#pragma once

#include "platform/wgl/frame_gate.h"
#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct GlTargetWindow : PlatformWindow {
    GlTargetWindow() = default;
    // Frees the window's device context when it has one.
    ~GlTargetWindow() override;

    GlTargetWindow(const GlTargetWindow&) = delete;
    GlTargetWindow& operator=(const GlTargetWindow&) = delete;

    // A device context of the drawing thread's own for this window, with the formats of the
    // run's GL context back end described; nullptr when it cannot be had, with failure saying
    // why when its display or the GL back end is the cause (and left empty when the window is
    // gone, which ends the run by itself).
    virtual PlatformDeviceContext* openDeviceContext(std::string* failure) = 0;
    // The window's size now; false when it cannot be read.
    virtual bool measure(int* width, int* height) const = 0;

    // Made by the first GetDC, on the thread that draws; lives as long as the window.
    HDC deviceContext = nullptr;
    // A new size not yet followed by the drawing, width in the high half; 0 for none.
    std::atomic<std::uint64_t> resizedTo{0};
    // What the swap waits for before the next frame, set by the window system before the
    // drawing starts; none when frames come back to back.
    std::unique_ptr<FrameGate> frameGate;
};

// From the event loop's thread: the window now has this size. The frames after the one being
// drawn fill it: the drawable takes the size and the viewport covers it.
void glTargetWindowResized(GlTargetWindow* window, int width, int height);

// From the event loop's thread when the run ends: the drawing waits for the display no more, so
// that the end never waits for a frame the display will not ask for.
void glTargetWindowStopFrames(GlTargetWindow* window);
