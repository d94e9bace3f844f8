// SPDX-License-Identifier: MIT
// The input of the connection's seat that can end a run: its keyboard (read through its
// xkbcommon keymap) and its pointer. Full screen any key, a button or a motion past a few pixels
// ends the run and the cursor is hidden on the saver's surface; in a window of its own only Esc
// or q ends it.
#pragma once

#include <cstdint>

struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

struct WaylandSeatInput {
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    xkb_context* keys = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    bool windowed = false;          // the run is a window of its own (--window)
    bool pointerStartKnown = false; // where the pointer entered the surface
    double pointerStartX = 0;
    double pointerStartY = 0;

    // Set by input that ends the run; input also sets endedByInput.
    bool ended = false;
    bool endedByInput = false;
};

// Follows seat's keyboard and pointer as the seat gains and loses them.
void waylandListenToSeat(wl_seat* seat, WaylandSeatInput* input);

// Releases the keyboard, the pointer and the keymap.
void waylandReleaseSeatInput(WaylandSeatInput* input);
