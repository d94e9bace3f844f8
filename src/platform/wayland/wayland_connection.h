// SPDX-License-Identifier: MIT
// A run's connection to the Wayland compositor, apart from any surface on it: the registry and
// every global it announces, the compositor, the shells, the seat and its input, and the outputs
// by index, each with its name, transform and place in the desktop. The surfaces that cover outputs
// (wayland_saver_surface.h) and the desktop's copy (host/desktop/) name an output by its index.
#pragma once

#include "platform/wayland/wayland_round_trip.h"
#include "platform/wayland/wayland_seat_input.h"

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct zwlr_layer_shell_v1;
struct xdg_wm_base;

struct WaylandGlobal {
    std::uint32_t name = 0;
    std::string interface; // "wl_shm"
    std::uint32_t version = 0;
};

// An output's rectangle in the desktop's logical coordinates, as xdg-output gives it.
struct WaylandOutputPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WaylandOutput {
    wl_output* output = nullptr;
    std::uint32_t registryName = 0;
    std::string name; // "HEADLESS-1"; empty before wl_output 4
    std::uint32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    bool removed = false; // the compositor has taken it away
    // Its place, where the compositor offers xdg-output (zxdg_output_manager_v1).
    std::optional<WaylandOutputPlace> place;
};

struct WaylandConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    std::vector<WaylandGlobal> globals; // those the compositor offers, as it announced them
    wl_compositor* compositor = nullptr;
    wl_seat* seat = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* windowShell = nullptr;
    std::vector<WaylandOutput> outputs; // in the order the compositor announced them
    WaylandSeatInput input;
};

// Binds the globals of display that a run uses, every output with its name, transform and place,
// and follows the seat's input. False when the compositor does not answer in time (a second for
// its first answer), the connection fails or the run is told to end; why, when given, says
// which.
bool waylandBindConnection(wl_display* display, WaylandConnection* connection,
                           WaylandAnswer* why = nullptr);

// The first global the compositor announced of interface, or nullptr: bound by whoever needs it,
// on the connection's registry.
const WaylandGlobal* waylandFindGlobal(const WaylandConnection& connection,
                                       const wl_interface& interface);

// The index of the output named name, or nothing.
std::optional<std::size_t> waylandFindOutput(const WaylandConnection& connection,
                                             const std::string& name);

// Destroys the globals bound, the outputs and the seat's input; the display stays connected.
void waylandReleaseConnection(WaylandConnection* connection);
