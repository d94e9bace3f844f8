// SPDX-License-Identifier: MIT
// Implements the run's Wayland surface: the globals bound on the run's registry, the layer
// surface (overlay layer, anchored to every edge, exclusive zone -1, exclusive keyboard, opaque)
// or the toplevel, their configures acknowledged and handed to the drawing as new sizes, and the
// listeners of the seat that turn input into the run's end. Full screen, the cursor is hidden
// whenever the pointer enters.
#include "platform/wayland/wayland_saver_surface.h"

#include "platform/posix/quoted_text.h"

#include <xdg-shell-client-protocol.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layerNamespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pointer motion within this distance of where the pointer entered is jitter.
constexpr double kMotionToleranceSquaredPixels = 5 * 5;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;
constexpr const char* kTitle = "Quorvane";
// Configures waited for before the compositor counts as not answering.
constexpr int kConfigureRoundTrips = 20;

void nameOutput(void* data, wl_output* output, const char* name) {
    for (WaylandOutput& announced : static_cast<WaylandSaver*>(data)->outputs) {
        if (announced.output == output)
            announced.name = name;
    }
}

void describeOutput(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void modeOutput(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void endOutputChanges(void*, wl_output*) {}
void scaleOutput(void*, wl_output*, std::int32_t) {}
void titleOutput(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {describeOutput, modeOutput, endOutputChanges,
                                           scaleOutput,    nameOutput, titleOutput};

template <typename Proxy>
Proxy* bindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
                  std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void bindOutput(WaylandSaver* saver, wl_registry* registry, std::uint32_t name,
                std::uint32_t version) {
    WaylandOutput output;
    output.registryName = name;
    output.output = bindGlobal<wl_output>(registry, name, &wl_output_interface, version,
                                          WL_OUTPUT_NAME_SINCE_VERSION);
    wl_output_add_listener(output.output, &outputListener, saver);
    saver->outputs.push_back(std::move(output));
}

void releaseOutput(wl_output* output) {
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    auto* saver = static_cast<WaylandSaver*>(data);
    const std::string_view named = interface;
    if (named == wl_compositor_interface.name && saver->compositor == nullptr)
        saver->compositor = bindGlobal<wl_compositor>(registry, name, &wl_compositor_interface,
                                                      version, kCompositorVersion);
    else if (named == wl_seat_interface.name && saver->seat == nullptr)
        saver->seat =
            bindGlobal<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    else if (named == wl_output_interface.name)
        bindOutput(saver, registry, name, version);
    else if (named == zwlr_layer_shell_v1_interface.name && saver->layerShell == nullptr)
        saver->layerShell = bindGlobal<zwlr_layer_shell_v1>(
            registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    else if (named == xdg_wm_base_interface.name && saver->windowShell == nullptr)
        saver->windowShell =
            bindGlobal<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
}

// An output that goes away ends the run that covers it; the others' runs go on.
void removeGlobal(void* data, wl_registry*, std::uint32_t name) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (saver->covered && name == saver->outputs[*saver->covered].registryName)
        saver->ended = true;
}

const wl_registry_listener registryListener = {announceGlobal, removeGlobal};

void answerPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener windowShellListener = {answerPing};

void configureSize(WaylandSaver* saver, int width, int height) {
    const bool changed = width != saver->size.width.load() || height != saver->size.height.load();
    saver->size.width.store(width);
    saver->size.height.store(height);
    if (changed && saver->configured && saver->resized)
        saver->resized(width, height);
    saver->configured = true;
}

void configureLayer(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    auto* saver = static_cast<WaylandSaver*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    configureSize(saver, static_cast<int>(width), static_cast<int>(height));
}

void closeLayer(void* data, zwlr_layer_surface_v1*) {
    static_cast<WaylandSaver*>(data)->ended = true;
}

const zwlr_layer_surface_v1_listener layerListener = {configureLayer, closeLayer};

void configureToplevel(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                       wl_array*) {
    auto* saver = static_cast<WaylandSaver*>(data);
    saver->pendingWidth = width;
    saver->pendingHeight = height;
}

void closeToplevel(void* data, xdg_toplevel*) {
    static_cast<WaylandSaver*>(data)->ended = true;
}

void boundToplevel(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void offerToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {configureToplevel, closeToplevel, boundToplevel,
                                                offerToplevelCapabilities};

void configureWindowSurface(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* saver = static_cast<WaylandSaver*>(data);
    xdg_surface_ack_configure(surface, serial);
    configureSize(saver, saver->pendingWidth > 0 ? saver->pendingWidth : saver->size.width.load(),
                  saver->pendingHeight > 0 ? saver->pendingHeight : saver->size.height.load());
}

const xdg_surface_listener windowSurfaceListener = {configureWindowSurface};

void endByInput(WaylandSaver* saver) {
    saver->ended = true;
    saver->endedByInput = true;
}

void readKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                std::uint32_t bytes) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        void* text = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            xkb_state_unref(saver->keyState);
            xkb_keymap_unref(saver->keymap);
            saver->keymap =
                xkb_keymap_new_from_string(saver->keys, static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            saver->keyState = saver->keymap != nullptr ? xkb_state_new(saver->keymap) : nullptr;
            munmap(text, bytes);
        }
    }
    close(fd);
}

void enterKeyboard(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void leaveKeyboard(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}

// Full screen any key ends the run; in a window Esc or q does.
void pressKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
              std::uint32_t state) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED)
        return;
    if (!saver->windowed) {
        endByInput(saver);
        return;
    }
    if (saver->keyState == nullptr)
        return;
    // Evdev codes are the keymap's key codes less 8.
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(saver->keyState, key + 8);
    if (symbol == XKB_KEY_Escape || symbol == XKB_KEY_q)
        saver->ended = true;
}

void changeModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                     std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (saver->keyState != nullptr)
        xkb_state_update_mask(saver->keyState, depressed, latched, locked, 0, 0, group);
}

void repeatKeys(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {readKeymap, enterKeyboard,   leaveKeyboard,
                                               pressKey,   changeModifiers, repeatKeys};

void enterPointer(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t x,
                  wl_fixed_t y) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (saver->windowed)
        return;
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    if (!saver->pointerStartKnown) {
        saver->pointerStartKnown = true;
        saver->pointerStartX = wl_fixed_to_double(x);
        saver->pointerStartY = wl_fixed_to_double(y);
    }
}

void leavePointer(void*, wl_pointer*, std::uint32_t, wl_surface*) {}

void movePointer(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (saver->windowed)
        return;
    const double atX = wl_fixed_to_double(x);
    const double atY = wl_fixed_to_double(y);
    if (!saver->pointerStartKnown) {
        saver->pointerStartKnown = true;
        saver->pointerStartX = atX;
        saver->pointerStartY = atY;
        return;
    }
    const double dx = atX - saver->pointerStartX;
    const double dy = atY - saver->pointerStartY;
    if (dx * dx + dy * dy > kMotionToleranceSquaredPixels)
        endByInput(saver);
}

void pressButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t state) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if (!saver->windowed && state == WL_POINTER_BUTTON_STATE_PRESSED)
        endByInput(saver);
}

void scrollPointer(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void endPointerFrame(void*, wl_pointer*) {}
void sourcePointerAxis(void*, wl_pointer*, std::uint32_t) {}
void stopPointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void stepPointerAxis(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

const wl_pointer_listener pointerListener = {
    enterPointer,    leavePointer,      movePointer,     pressButton,     scrollPointer,
    endPointerFrame, sourcePointerAxis, stopPointerAxis, stepPointerAxis, stepPointerAxis};

// Release came with wl_seat 3; before it the object is only forgotten.
void releaseKeyboard(wl_keyboard* keyboard) {
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

void releasePointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

// A keyboard or pointer that the seat loses is made inert: the one the seat gains later, such as
// the next virtual keyboard, is asked for anew.
void changeCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* saver = static_cast<WaylandSaver*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && saver->keyboard != nullptr) {
        releaseKeyboard(saver->keyboard);
        saver->keyboard = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0 && saver->pointer != nullptr) {
        releasePointer(saver->pointer);
        saver->pointer = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && saver->keyboard == nullptr) {
        saver->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(saver->keyboard, &keyboardListener, saver);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && saver->pointer == nullptr) {
        saver->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(saver->pointer, &pointerListener, saver);
    }
}

void nameSeat(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {changeCapabilities, nameSeat};

void makeLayerSurface(WaylandSaver* saver) {
    saver->layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        saver->layerShell, saver->surface, saver->outputs[*saver->covered].output,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quorvane");
    zwlr_layer_surface_v1_add_listener(saver->layerSurface, &layerListener, saver);
    zwlr_layer_surface_v1_set_anchor(saver->layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(saver->layerSurface, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(saver->layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        saver->layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The saver covers what is under it: the compositor need not draw that.
    wl_region* opaque = wl_compositor_create_region(saver->compositor);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(saver->surface, opaque);
    wl_region_destroy(opaque);
}

void makeToplevel(const RunGeometry& geometry, WaylandSaver* saver) {
    saver->size.width.store(geometry.width > 0 ? geometry.width : kWindowedWidth);
    saver->size.height.store(geometry.height > 0 ? geometry.height : kWindowedHeight);
    saver->windowSurface = xdg_wm_base_get_xdg_surface(saver->windowShell, saver->surface);
    xdg_surface_add_listener(saver->windowSurface, &windowSurfaceListener, saver);
    saver->toplevel = xdg_surface_get_toplevel(saver->windowSurface);
    xdg_toplevel_add_listener(saver->toplevel, &toplevelListener, saver);
    xdg_toplevel_set_title(saver->toplevel, kTitle);
    xdg_toplevel_set_app_id(saver->toplevel, "quorvane");
}

} // namespace

bool waylandBindSaverGlobals(wl_display* display, WaylandSaver* saver) {
    saver->display = display;
    saver->registry = wl_display_get_registry(display);
    wl_registry_add_listener(saver->registry, &registryListener, saver);
    if (wl_display_roundtrip(display) < 0)
        return false;
    if (saver->windowShell != nullptr)
        xdg_wm_base_add_listener(saver->windowShell, &windowShellListener, saver);
    if (saver->seat != nullptr)
        wl_seat_add_listener(saver->seat, &seatListener, saver);
    // The outputs' names come in answer to their binds, after the first round trip's end.
    if (!saver->outputs.empty() && wl_display_roundtrip(display) < 0)
        return false;
    return saver->compositor != nullptr && saver->layerShell != nullptr && !saver->outputs.empty();
}

bool waylandChooseSaverOutput(const std::string& name, WaylandSaver* saver, std::string* error) {
    auto chosen = saver->outputs.begin();
    if (!name.empty()) {
        chosen = std::find_if(saver->outputs.begin(), saver->outputs.end(),
                              [&name](const WaylandOutput& output) { return output.name == name; });
        if (chosen == saver->outputs.end()) {
            *error = "the Wayland compositor has no output named " + posixQuoted(name);
            return false;
        }
    }
    saver->covered = static_cast<std::size_t>(chosen - saver->outputs.begin());
    return true;
}

bool waylandOpenSaverSurface(const ScrnsaveCommand& command, WaylandSaver* saver,
                             std::string* error) {
    saver->windowed = command.mode == ScrnsaveMode::windowed;
    if (saver->windowed && saver->windowShell == nullptr) {
        *error = "the Wayland compositor offers no xdg-shell for a window of the saver's own";
        return false;
    }
    saver->keys = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    saver->surface = wl_compositor_create_surface(saver->compositor);
    if (saver->windowed)
        makeToplevel(command.run.geometry, saver);
    else
        makeLayerSurface(saver);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(saver->surface);
    for (int trip = 0; trip < kConfigureRoundTrips && !saver->configured && !saver->ended; ++trip) {
        if (wl_display_roundtrip(saver->display) < 0)
            break;
    }
    if (saver->ended)
        return true;
    if (!saver->configured || saver->size.width.load() <= 0 || saver->size.height.load() <= 0) {
        *error = "the Wayland compositor did not configure the saver's surface";
        return false;
    }
    return true;
}

void waylandHideSaverSurface(WaylandSaver* saver) {
    if (saver->layerSurface != nullptr)
        zwlr_layer_surface_v1_destroy(saver->layerSurface);
    saver->layerSurface = nullptr;
    if (saver->toplevel != nullptr)
        xdg_toplevel_destroy(saver->toplevel);
    saver->toplevel = nullptr;
    if (saver->windowSurface != nullptr)
        xdg_surface_destroy(saver->windowSurface);
    saver->windowSurface = nullptr;
    wl_display_flush(saver->display);
}

void waylandCloseSaverSurface(WaylandSaver* saver) {
    waylandHideSaverSurface(saver);
    if (saver->keyboard != nullptr)
        releaseKeyboard(saver->keyboard);
    if (saver->pointer != nullptr)
        releasePointer(saver->pointer);
    xkb_state_unref(saver->keyState);
    xkb_keymap_unref(saver->keymap);
    xkb_context_unref(saver->keys);
    if (saver->surface != nullptr)
        wl_surface_destroy(saver->surface);
    if (saver->layerShell != nullptr)
        zwlr_layer_shell_v1_destroy(saver->layerShell);
    if (saver->windowShell != nullptr)
        xdg_wm_base_destroy(saver->windowShell);
    for (const WaylandOutput& output : saver->outputs)
        releaseOutput(output.output);
    saver->outputs.clear();
    if (saver->seat != nullptr)
        wl_seat_destroy(saver->seat);
    if (saver->compositor != nullptr)
        wl_compositor_destroy(saver->compositor);
    if (saver->registry != nullptr)
        wl_registry_destroy(saver->registry);
    saver->keyboard = nullptr;
    saver->pointer = nullptr;
    saver->keyState = nullptr;
    saver->keymap = nullptr;
    saver->keys = nullptr;
    saver->surface = nullptr;
    saver->layerShell = nullptr;
    saver->windowShell = nullptr;
    saver->covered.reset();
    saver->seat = nullptr;
    saver->compositor = nullptr;
    saver->registry = nullptr;
}
