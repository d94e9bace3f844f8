// SPDX-License-Identifier: MIT
// A pointer of the tests' own on a wlroots compositor, made through
// zwlr_virtual_pointer_manager_v1 on the default seat: motion and buttons as a mouse sends them,
// which the compositor gives to the surface under the pointer. (A seat without a pointer
// ignores swaymsg's "seat … cursor" for its clients: this is how a test moves it.)
#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

class WaylandVirtualPointer {
  public:
    // Connects to the compositor at socket (what WAYLAND_DISPLAY may hold) and makes the
    // pointer; ready() tells whether it could.
    explicit WaylandVirtualPointer(const std::string& socket);
    ~WaylandVirtualPointer();
    WaylandVirtualPointer(const WaylandVirtualPointer&) = delete;
    WaylandVirtualPointer& operator=(const WaylandVirtualPointer&) = delete;

    bool ready() const { return pointer != nullptr; }
    // Puts the pointer at (x, y) of the compositor's layout, whose extent is width x height.
    bool moveTo(int x, int y, int width, int height);
    // Moves it by (dx, dy) pixels.
    bool moveBy(double dx, double dy);
    // Presses and releases a button (BTN_LEFT of <linux/input-event-codes.h> and the others).
    bool click(std::uint32_t button);

  private:
    wl_display* display = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
    std::uint32_t time = 0; // milliseconds, one more for each event

    // Ends a group of events and waits until the compositor has read it.
    bool send();
};
