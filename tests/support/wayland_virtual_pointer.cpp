// SPDX-License-Identifier: MIT
#include "support/wayland_virtual_pointer.h"

#include <wayland-client.h>
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <cstring>

namespace {

// Called during the constructor's first roundtrip for each global; data points at the manager
// field itself, which stays null when the compositor lacks the protocol.
void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t) {
    auto& manager = *static_cast<zwlr_virtual_pointer_manager_v1**>(data);
    if (manager == nullptr &&
        std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

const wl_registry_listener registryListener = {announceGlobal,
                                               [](void*, wl_registry*, std::uint32_t) {}};

} // namespace

WaylandVirtualPointer::WaylandVirtualPointer(const std::string& socket) {
    display = wl_display_connect(socket.c_str());
    if (display == nullptr)
        return;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &manager);
    wl_display_roundtrip(display);
    // The manager is an object of its own and outlives the registry it was bound from.
    wl_registry_destroy(registry);
    if (manager == nullptr)
        return;
    // The null seat leaves the choice of seat to the compositor.
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    // Creation has no reply, so a refusal shows only as an error of this roundtrip; clearing
    // pointer makes ready() false.
    if (wl_display_roundtrip(display) < 0) {
        zwlr_virtual_pointer_v1_destroy(pointer);
        pointer = nullptr;
    }
}

// The display goes last, since the other two objects send their destroy requests through it.
WaylandVirtualPointer::~WaylandVirtualPointer() {
    if (pointer != nullptr)
        zwlr_virtual_pointer_v1_destroy(pointer);
    if (manager != nullptr)
        zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (display != nullptr)
        wl_display_disconnect(display);
}

// Expects a pointer that is ready. The roundtrip also reports a connection that has broken.
bool WaylandVirtualPointer::send() {
    zwlr_virtual_pointer_v1_frame(pointer);
    return wl_display_roundtrip(display) >= 0;
}

bool WaylandVirtualPointer::moveTo(int x, int y, int width, int height) {
    // A negative value would turn into a huge one in the unsigned casts below.
    if (!ready() || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    // The position is sent as a share of the extent: x 960 with width 1920 is halfway across.
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer, ++time, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    return send();
}

bool WaylandVirtualPointer::moveBy(double dx, double dy) {
    if (!ready())
        return false;
    // Steps are rounded to 1/256 of a pixel; 0.5 is sent as 128.
    zwlr_virtual_pointer_v1_motion(pointer, ++time, wl_fixed_from_double(dx),
                                   wl_fixed_from_double(dy));
    return send();
}

bool WaylandVirtualPointer::click(std::uint32_t button) {
    if (!ready())
        return false;
    zwlr_virtual_pointer_v1_button(pointer, ++time, button, WL_POINTER_BUTTON_STATE_PRESSED);
    // Press and release go in separate groups, so the compositor has read the press before the
    // release is sent.
    if (!send())
        return false;
    zwlr_virtual_pointer_v1_button(pointer, ++time, button, WL_POINTER_BUTTON_STATE_RELEASED);
    return send();
}
