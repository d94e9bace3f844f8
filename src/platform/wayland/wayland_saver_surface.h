// SPDX-License-Identifier: MIT
// The Wayland surface of a run and the input that reaches it: a layer-shell surface on the
// overlay layer of one output, over all of it and holding the keyboard, or for --window an
// xdg_toplevel titled "Quorvane"; the seat's keyboard (read through its xkbcommon keymap) and
// pointer, whose input can end the run.
#pragma once

#include "platform/scrnsave/command_line.h"
#include "platform/wayland/wayland_target_window.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

struct WaylandOutput {
    wl_output* output = nullptr;
    std::uint32_t registryName = 0;
    std::string name; // "HEADLESS-1"; empty before wl_output 4
};

struct WaylandSaver {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_seat* seat = nullptr;
    std::vector<WaylandOutput> outputs; // in the order the compositor announced them
    std::optional<std::size_t> covered; // the index of the output the run covers, once chosen
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* windowShell = nullptr;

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

    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    xkb_context* keys = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    bool pointerStartKnown = false; // where the pointer entered the surface
    double pointerStartX = 0;
    double pointerStartY = 0;

    // Set by the input, the surface's end and its output's removal, which end the run; input
    // also sets endedByInput.
    bool ended = false;
    bool endedByInput = false;
};

// Binds the globals of display, every output with its name; false when the compositor lacks
// layer-shell or has no output.
bool waylandBindSaverGlobals(wl_display* display, WaylandSaver* saver);

// The run's output: the one named, or the first when name is empty. False with error set when
// no output has that name.
bool waylandChooseSaverOutput(const std::string& name, WaylandSaver* saver, std::string* error);

// Makes the run's surface, full screen or (command --window) a window of its own, and waits
// for the compositor's first configure: unmapped until the first frame is drawn into it. A
// surface that the compositor closes instead (its output going away) ends the run before it
// draws. False with error set when the compositor does not answer.
bool waylandOpenSaverSurface(const ScrnsaveCommand& command, WaylandSaver* saver,
                             std::string* error);

// Unmaps the surface by taking its role away (the layer surface or the toplevel) and sends that
// at once, so that the desktop is back whatever the end of the run still has to do.
void waylandHideSaverSurface(WaylandSaver* saver);

// Destroys what is left after waylandHideSaverSurface, the input and the globals.
void waylandCloseSaverSurface(WaylandSaver* saver);
