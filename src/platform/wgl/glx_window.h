// The kind of window that the WGL layer draws into: an X window, named by its display and id.
// The screen-saver library makes one for the saver window; tests make one for a window of theirs.
#pragma once

#include "platform/win32.h"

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
};
