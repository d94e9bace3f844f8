// SPDX-License-Identifier: MIT
// The kind of window that the WGL layer draws into: an X window, named by its display and id.
// The screen-saver library makes one for the saver window; tests make one for a window of theirs.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <string>

struct GlxTargetWindow : PlatformWindow {
    // hostOwned: the window belongs to another client, which may destroy it at any time; the
    // saver's own full-screen window lasts until the run has ended.
    GlxTargetWindow(std::string display, unsigned long window, bool hostOwned = true);
    // Frees the window's device context (its X connection and drawable) when it has one.
    ~GlxTargetWindow() override;

    GlxTargetWindow(const GlxTargetWindow&) = delete;
    GlxTargetWindow& operator=(const GlxTargetWindow&) = delete;

    const std::string displayName;
    const unsigned long xWindow;
    const bool ownedByHost;
    // Made by the first GetDC, on the thread that draws; lives as long as the window.
    HDC deviceContext = nullptr;
    // A new size not yet followed by the drawing, width in the high half; 0 for none.
    std::atomic<std::uint64_t> resizedTo{0};
};

// From the event loop's thread: the X window now has this size. The frames after the one being
// drawn fill it: the drawable takes the size and the viewport covers it.
void glxTargetWindowResized(GlxTargetWindow* window, int width, int height);
