// SPDX-License-Identifier: MIT
// Implements the run's Wayland surface: the layer surface (overlay layer, anchored to every edge,
// exclusive zone -1, exclusive keyboard, opaque) or the toplevel, their configures acknowledged
// and handed to the drawing as new sizes.
#include "platform/wayland/wayland_saver_surface.h"

#include "platform/wayland/wayland_round_trip.h"

#include "platform/posix/quoted_text.h"

#include <xdg-shell-client-protocol.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layerNamespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace

#include <climits>

namespace {

// Used by makeToplevel for a dimension the command leaves at zero or below, each by itself: a
// geometry of 800x0 starts as 800x720.
constexpr int kWindowedWidth = 1280;
constexpr int kWindowedHeight = 720;
constexpr const char* kTitle = "Quorvane";
// Configures waited for before the compositor counts as not answering.
constexpr int kConfigureRoundTrips = 20;

// Both kinds of surface end their configure here. The drawing is told only of a change after the
// first configure: a window that starts at 1280x720 and is first configured to 1920x1080 just
// stores that, the same size again does nothing, and a later 1280x720 calls resized.
void configureSize(WaylandSaverSurface* saver, int width, int height) {
    // Compared before the stores below, which overwrite the old size.
    const bool changed = width != saver->size.width.load() || height != saver->size.height.load();
    saver->size.width.store(width);
    saver->size.height.store(height);
    if (changed && saver->configured && saver->resized)
        saver->resized(width, height);
    // Set after the test above, which needs to know whether an earlier configure came.
    saver->configured = true;
}

void configureLayer(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    auto* saver = static_cast<WaylandSaverSurface*>(data);
    // The acknowledgement goes out before the size is handed on, since the protocol wants it ahead
    // of the commit that answers this configure.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Taken as it comes, even a zero, as this surface has no size of its own to fall back on;
    // waylandOpenSaverSurface refuses a zero from the first configure.
    configureSize(saver, static_cast<int>(width), static_cast<int>(height));
}

// Only notes the closing, which waylandSaverSurfaceEnded then reports; the objects live until
// waylandHideSaverSurface.
void closeLayer(void* data, zwlr_layer_surface_v1*) {
    static_cast<WaylandSaverSurface*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener layerListener = {configureLayer, closeLayer};

// The size is only kept here, because the xdg_surface configure that follows completes the set and
// carries the serial to acknowledge.
void configureToplevel(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                       wl_array*) {
    auto* saver = static_cast<WaylandSaverSurface*>(data);
    saver->pendingWidth = width;
    saver->pendingHeight = height;
}

void closeToplevel(void* data, xdg_toplevel*) {
    static_cast<WaylandSaverSurface*>(data)->closed = true;
}

// Empty, but they must be there: libwayland aborts on an event whose listener entry is null.
void boundToplevel(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void offerToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener = {configureToplevel, closeToplevel, boundToplevel,
                                                offerToplevelCapabilities};

void configureWindowSurface(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* saver = static_cast<WaylandSaverSurface*>(data);
    xdg_surface_ack_configure(surface, serial);
    // Zero leaves the choice to the client, so that dimension keeps its present value: 0x900 asked
    // of a 1280x720 window gives 1280x900.
    configureSize(saver, saver->pendingWidth > 0 ? saver->pendingWidth : saver->size.width.load(),
                  saver->pendingHeight > 0 ? saver->pendingHeight : saver->size.height.load());
}

const xdg_surface_listener windowSurfaceListener = {configureWindowSurface};

void makeLayerSurface(WaylandSaverSurface* saver) {
    const WaylandConnection& connection = *saver->connection;
    // Needs covered to be set, so waylandChooseSaverOutput has to have succeeded before.
    saver->layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        connection.layerShell, saver->surface, connection.outputs[*saver->covered].output,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quorvane");
    zwlr_layer_surface_v1_add_listener(saver->layerSurface, &layerListener, saver);
    zwlr_layer_surface_v1_set_anchor(saver->layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero lets the compositor choose the size, which the protocol allows only for a surface
    // anchored to opposite edges, as above.
    zwlr_layer_surface_v1_set_size(saver->layerSurface, 0, 0);
    // With -1 the surface is not moved aside for panels that reserve space, but stretches over
    // them.
    zwlr_layer_surface_v1_set_exclusive_zone(saver->layerSurface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        saver->layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The saver covers what is under it: the compositor need not draw that.
    wl_region* opaque = wl_compositor_create_region(connection.compositor);
    // Larger than any output, so that it need not be set again when the size changes; the
    // compositor ignores what lies outside the surface.
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(saver->surface, opaque);
    // The surface has its own copy of the region by now, so the object can go at once.
    wl_region_destroy(opaque);
}

void makeToplevel(const RunGeometry& geometry, WaylandSaverSurface* saver) {
    // Stored before any configure comes, since configureWindowSurface falls back on these values
    // when the compositor names no size.
    saver->size.width.store(geometry.width > 0 ? geometry.width : kWindowedWidth);
    saver->size.height.store(geometry.height > 0 ? geometry.height : kWindowedHeight);
    saver->windowSurface =
        xdg_wm_base_get_xdg_surface(saver->connection->windowShell, saver->surface);
    xdg_surface_add_listener(saver->windowSurface, &windowSurfaceListener, saver);
    saver->toplevel = xdg_surface_get_toplevel(saver->windowSurface);
    xdg_toplevel_add_listener(saver->toplevel, &toplevelListener, saver);
    xdg_toplevel_set_title(saver->toplevel, kTitle);
    xdg_toplevel_set_app_id(saver->toplevel, "quorvane");
}

} // namespace

// The output's removal counts for a window too, once an output has been chosen.
bool waylandSaverSurfaceEnded(const WaylandSaverSurface& saver) {
    const WaylandConnection& connection = *saver.connection;
    return connection.input.ended || saver.closed || saver.signalled ||
           (saver.covered && connection.outputs[*saver.covered].removed);
}

bool waylandChooseSaverOutput(const std::string& name, WaylandSaverSurface* saver,
                              std::string* error) {
    const std::optional<std::size_t> chosen =
        name.empty() ? std::optional<std::size_t>(0) : waylandFindOutput(*saver->connection, name);
    if (!chosen) {
        *error = "the Wayland compositor has no output named " + posixQuoted(name);
        return false;
    }
    // Reached only with an output found; after a failure covered keeps what it held.
    saver->covered = chosen;
    return true;
}

// True means either a configured surface or a run that has already ended, so the caller has to ask
// waylandSaverSurfaceEnded before it draws.
bool waylandOpenSaverSurface(const ScrnsaveCommand& command, WaylandSaverSurface* saver,
                             std::string* error) {
    WaylandConnection& connection = *saver->connection;
    saver->windowed = command.mode == ScrnsaveMode::windowed;
    if (saver->windowed && connection.windowShell == nullptr) {
        *error = "the Wayland compositor offers no xdg-shell for a window of the saver's own";
        return false;
    }
    // Set before the round trips below dispatch any input, as the seat's listeners would otherwise
    // treat a key in the window as one over the full screen.
    connection.input.windowed = saver->windowed;
    saver->surface = wl_compositor_create_surface(connection.compositor);
    if (saver->windowed)
        makeToplevel(command.run.geometry, saver);
    else
        makeLayerSurface(saver);
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(saver->surface);
    // The configure may come later than the answer to a sync, hence several trips. The first trip
    // without an answer ends the loop, so a silent compositor costs one limit of 5 seconds, not 20
    // of them.
    for (int trip = 0;
         trip < kConfigureRoundTrips && !saver->configured && !waylandSaverSurfaceEnded(*saver);
         ++trip) {
        const WaylandAnswer answer = waylandRoundTrip(connection.display, waylandAnswerLimit);
        // Kept apart from the failures, so that being told to end counts as an end of the run and
        // not as an error.
        saver->signalled = answer == WaylandAnswer::ended;
        if (answer != WaylandAnswer::answered)
            break;
    }
    // Asked before the test for a configure, as a surface closed early may never have got one and
    // that is no error.
    if (waylandSaverSurfaceEnded(*saver))
        return true;
    if (!saver->configured || saver->size.width.load() <= 0 || saver->size.height.load() <= 0) {
        *error = "the Wayland compositor did not configure the saver's surface";
        return false;
    }
    return true;
}

// The toplevel goes before its xdg_surface, as xdg-shell demands. Each pointer is cleared, so that
// a second call, such as the one from waylandCloseSaverSurface, destroys nothing twice.
void waylandHideSaverSurface(WaylandSaverSurface* saver) {
    if (saver->layerSurface != nullptr)
        zwlr_layer_surface_v1_destroy(saver->layerSurface);
    saver->layerSurface = nullptr;
    if (saver->toplevel != nullptr)
        xdg_toplevel_destroy(saver->toplevel);
    saver->toplevel = nullptr;
    if (saver->windowSurface != nullptr)
        xdg_surface_destroy(saver->windowSurface);
    saver->windowSurface = nullptr;
    // Requests wait in libwayland's buffer until a flush; without it the surface could stay up
    // until the connection is next written.
    wl_display_flush(saver->connection->display);
}

// Hides first, because the role objects have to be gone before the wl_surface they belong to.
void waylandCloseSaverSurface(WaylandSaverSurface* saver) {
    waylandHideSaverSurface(saver);
    if (saver->surface != nullptr)
        wl_surface_destroy(saver->surface);
    saver->surface = nullptr;
    // The index means nothing once the run is over; without it waylandSaverSurfaceEnded no longer
    // looks at the output.
    saver->covered.reset();
}
