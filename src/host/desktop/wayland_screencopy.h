// SPDX-License-Identifier: MIT
// The desktop as a Wayland compositor shows it: each output copied once into a shared-memory
// buffer, through ext-image-copy-capture-v1 where the compositor offers it, else (or when that
// copy fails) through wlroots' zwlr_screencopy_manager_v1, without the cursor, as a picture the
// way the output shows it. The outputs are those the run's connection holds; the copy binds
// wl_shm and the copy managers on that connection's registry for as long as it copies.
#pragma once

#include "host/desktop/picture.h"
#include "platform/wayland/wayland_connection.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

enum class WaylandCopyProtocol { none, imageCopyCapture, wlrScreencopy };

struct WaylandOutputCopy {
    std::string name; // "HEADLESS-1"; empty before wl_output 4
    WaylandCopyProtocol protocol = WaylandCopyProtocol::none; // none: no copy could be had
    RgbPicture picture;                                       // empty without a copy
};

// Every output of connection, or only the one of index only, in the order the compositor
// announced them, each with its copy; an output taken away is left out. A compositor that has not
// answered within limit leaves the outputs not yet copied without one; a connection that fails
// ends the copies there.
std::vector<WaylandOutputCopy>
waylandCopyOutputs(const WaylandConnection& connection, std::chrono::milliseconds limit,
                   std::optional<std::size_t> only = std::nullopt);

// Whether connection's compositor offers a copy of its outputs (wl_shm, and screencopy or
// ext-image-copy-capture with output sources), as it announced its globals.
bool waylandOffersCopies(const WaylandConnection& connection);
