// SPDX-License-Identifier: MIT
// A GL target window on X11: an X window named by its display and id. The X11 back end of a run
// makes one for the saver window; tests make one for a window of theirs. Its device context
// draws through the GL context back end of the run (platform/wgl/gl_context_kind.h).
#pragma once

#include "platform/wgl/gl_target_window.h"

#include <string>

struct X11TargetWindow : GlTargetWindow {
    // hostOwned: the window belongs to another client, which may destroy it at any time; the
    // saver's own full-screen window lasts until the run has ended.
    X11TargetWindow(std::string display, unsigned long window, bool hostOwned = true);

    PlatformDeviceContext* openDeviceContext(std::string* failure) override;
    bool measure(int* width, int* height) const override;

    const std::string displayName;
    const unsigned long xWindow;
    const bool ownedByHost;
};

// A device context on the named display with no window yet: a connection of its own and the
// formats of the run's GL context back end described. nullptr when the display or the back end
// cannot be opened, with failure saying why (when it is given) for the back end.
PlatformDeviceContext* x11OpenDeviceContext(const std::string& displayName,
                                            std::string* failure = nullptr);
