// SPDX-License-Identifier: MIT
// The event loop of a run on Wayland: waits for what ends it, and passes on the surface's new
// sizes (through the saver's resized, called as configures come).
#pragma once

#include "platform/wayland/wayland_saver_surface.h"

// Returns when the seat's input or the surface's end (waylandSaverSurfaceEnded), a signal or the
// frame limit (bytes on the wake pipe) ends the run, or when the connection fails: then false.
bool waylandRunEventLoop(WaylandSaverSurface& saver);
