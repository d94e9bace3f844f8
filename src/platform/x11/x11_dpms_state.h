// SPDX-License-Identifier: MIT
// Whether the X server's monitor is powered down, as the DPMS extension reports it: a level
// other than on while DPMS is enabled. A server without the extension (Xvfb, Xorg's dummy
// driver) always reports the monitor on.
#pragma once

#include <X11/Xlib.h>

#include <string>

class X11DpmsState {
  public:
    // On a connection of its own to displayName, opened at the first ask.
    explicit X11DpmsState(std::string displayName);
    ~X11DpmsState();
    X11DpmsState(const X11DpmsState&) = delete;
    X11DpmsState& operator=(const X11DpmsState&) = delete;

    bool off();

  private:
    const std::string name;
    Display* display = nullptr;
    bool opened = false;
    bool hasDpms = false;
};
