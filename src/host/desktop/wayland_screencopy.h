// SPDX-License-Identifier: MIT
// The desktop as a Wayland compositor shows it: each output copied once into a shared-memory
// buffer, through ext-image-copy-capture-v1 where the compositor offers it, else (or when that
// copy fails) through wlroots' zwlr_screencopy_manager_v1, without the cursor, as a picture the
// way the output shows it. Nothing else of the display is touched: the caller's connection keeps
// its own globals.
#pragma once

#include "host/desktop/picture.h"

#include <chrono>
#include <string>
#include <vector>

struct wl_display;

enum class WaylandCopyProtocol { none, imageCopyCapture, wlrScreencopy };

struct WaylandOutputCopy {
    std::string name; // "HEADLESS-1"; empty before wl_output 4
    WaylandCopyProtocol protocol = WaylandCopyProtocol::none; // none: no copy could be had
    RgbPicture picture;                                       // empty without a copy
};

// Every output of display, or only the one named only when that is not empty, in the order the
// compositor announced them, each with its copy. A compositor that has not answered within limit
// leaves the outputs not yet copied without one; a connection that fails ends the copies there.
std::vector<WaylandOutputCopy> waylandCopyOutputs(wl_display* display,
                                                  std::chrono::milliseconds limit,
                                                  const std::string& only = std::string());
