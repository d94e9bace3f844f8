// SPDX-License-Identifier: MIT
// The Wayland surface of a run on one output of its connection (wayland_connection.h): a
// layer-shell surface on the overlay layer of that output, over all of it and holding the
// keyboard, or for --window an xdg_toplevel titled "Quorvane".
#pragma once

#include "platform/scrnsave/command_line.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_target_window.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

struct zwlr_layer_surface_v1;
struct xdg_surface;
struct xdg_toplevel;

struct WaylandSaverSurface {
    WaylandConnection* connection = nullptr;
    std::optional<std::size_t> covered; // the index of the output the run covers, once chosen

    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr; // full screen
    xdg_surface* windowSurface = nullptr;          // --window
    xdg_toplevel* toplevel = nullptr;
    bool windowed = false;
    bool configured = false;
    int pendingWidth = 0; // the toplevel's size asked for, taken at its surface's configure
    int pendingHeight = 0;
    WaylandSurfaceSize size;
    // A size asked for by the compositor and not yet given to the drawing: called on configure.
    std::function<void(int width, int height)> resized;

    bool closed = false;   // by the compositor
    bool signalled = false; // the run was told to end while it waited for the first configure
};

// Whether the run on saver has ended: by the seat's input, the surface closed, its output taken
// away, or a signal before its first configure.
bool waylandSaverSurfaceEnded(const WaylandSaverSurface& saver);

// The run's output: the one named, or the first when name is empty. False with error set when
// no output has that name.
bool waylandChooseSaverOutput(const std::string& name, WaylandSaverSurface* saver,
                              std::string* error);

// Makes the run's surface, full screen or (command --window) a window of its own, and waits
// for the compositor's first configure: unmapped until the first frame is drawn into it. A
// surface that the compositor closes instead (its output going away) ends the run before it
// draws. False with error set when the compositor does not answer.
bool waylandOpenSaverSurface(const ScrnsaveCommand& command, WaylandSaverSurface* saver,
                             std::string* error);

// Unmaps the surface by taking its role away (the layer surface or the toplevel) and sends that
// at once, so that the desktop is back whatever the end of the run still has to do.
void waylandHideSaverSurface(WaylandSaverSurface* saver);

// Destroys what is left of the surface after waylandHideSaverSurface; the connection stays.
void waylandCloseSaverSurface(WaylandSaverSurface* saver);
