// SPDX-License-Identifier: MIT
// Implements the run's connection: the registry's listener, which records every global and binds
// those a run uses at once, the outputs' listeners, which keep each output's name and transform,
// an output's removal marked on it, and the outputs' places read once through xdg-output.
#include "platform/wayland/wayland_connection.h"

#include <xdg-output-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layerNamespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace

#include <algorithm>
#include <string_view>

namespace {

// Binds the globals a run needs and keeps them in one WaylandConnection, which the registry's and
// the outputs' listeners get as their data pointer. waylandBindConnection makes up to three round
// trips: the first brings the globals, which announceGlobal records and binds; the second brings
// the names and transforms of the outputs bound during the first; the third, in placeOutputs,
// brings their rectangles. The listeners write straight into the record, so it must stay at its
// address as long as events are dispatched. waylandReleaseConnection destroys what was bound.
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
// Version 2 gives the logical size after any scale and transform, as it is in the desktop.
constexpr std::uint32_t kOutputManagerVersion = 2;

// Looks the record up by its proxy on each event, since a pointer to the record would not last:
// outputs grows as more are announced, and growing may move its elements. The result is therefore
// only good until the next output is added.
WaylandOutput* outputOf(void* data, wl_output* output) {
    for (WaylandOutput& announced : static_cast<WaylandConnection*>(data)->outputs) {
        if (announced.output == output)
            return &announced;
    }
    return nullptr;
}

void nameOutput(void* data, wl_output* output, const char* name) {
    if (WaylandOutput* announced = outputOf(data, output))
        announced->name = name;
}

// The geometry event. Only the transform is kept, as the rectangle in the desktop comes from
// xdg-output; a later event simply overwrites the value.
void describeOutput(void* data, wl_output* output, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, std::int32_t, const char*, const char*, std::int32_t transform) {
    if (WaylandOutput* announced = outputOf(data, output))
        announced->transform = static_cast<std::uint32_t>(transform);
}

void modeOutput(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void endOutputChanges(void*, wl_output*) {}
void scaleOutput(void*, wl_output*, std::int32_t) {}
void titleOutput(void*, wl_output*, const char*) {}

// The entries follow the protocol's event order: geometry, mode, done, scale, name, description.
// Events without a use still need a function, because libwayland aborts when an event arrives for
// a null entry.
const wl_output_listener outputListener = {describeOutput, modeOutput, endOutputChanges,
                                           scaleOutput,    nameOutput, titleOutput};

// Writes into an element of the places vector local to placeOutputs, not into the connection, so a
// half-answered query never shows in the outputs.
void placeOutput(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* place = static_cast<WaylandOutputPlace*>(data);
    place->x = x;
    place->y = y;
}

void sizeOutput(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* place = static_cast<WaylandOutputPlace*>(data);
    place->width = width;
    place->height = height;
}

void endPlace(void*, zxdg_output_v1*) {}
void namePlace(void*, zxdg_output_v1*, const char*) {}
void describePlace(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener placeListener = {placeOutput, sizeOutput, endPlace, namePlace,
                                               describePlace};

// Binding a higher version than the compositor offers is a protocol error, which ends the
// connection, hence the smaller of the two: offered 6 and wanted 4 binds 4, offered 3 and wanted 4
// binds 3. Proxy must be the type that belongs to interface, as the cast is not checked.
template <typename Proxy>
Proxy* bindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
                  std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void bindOutput(WaylandConnection* connection, wl_registry* registry, std::uint32_t name,
                std::uint32_t version) {
    WaylandOutput output;
    output.registryName = name;
    output.output = bindGlobal<wl_output>(registry, name, &wl_output_interface, version,
                                          WL_OUTPUT_NAME_SINCE_VERSION);
    // The listener gets the connection rather than the local record, which is moved into the
    // vector on the next line.
    wl_output_add_listener(output.output, &outputListener, connection);
    connection->outputs.push_back(std::move(output));
}

// From version 3 on, release tells the compositor that the client is done with the output; for an
// older one only the proxy on this side can be destroyed.
void releaseOutput(wl_output* output) {
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    auto* connection = static_cast<WaylandConnection*>(data);
    // Recorded whether or not it is bound below, so that waylandFindGlobal can also offer globals
    // that are bound later, such as the xdg-output manager. The name is copied into a string, as
    // the event's text does not outlive the callback.
    connection->globals.push_back(WaylandGlobal{name, interface, version});
    const std::string_view named = interface;
    // The first global of a kind wins: the null checks keep a second seat or shell from replacing,
    // and leaking, the proxy already held. Outputs have no such check, since each of them gets its
    // own record.
    if (named == wl_compositor_interface.name && connection->compositor == nullptr)
        connection->compositor = bindGlobal<wl_compositor>(registry, name, &wl_compositor_interface,
                                                           version, kCompositorVersion);
    else if (named == wl_seat_interface.name && connection->seat == nullptr)
        connection->seat =
            bindGlobal<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    else if (named == wl_output_interface.name)
        bindOutput(connection, registry, name, version);
    else if (named == zwlr_layer_shell_v1_interface.name && connection->layerShell == nullptr)
        connection->layerShell = bindGlobal<zwlr_layer_shell_v1>(
            registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    else if (named == xdg_wm_base_interface.name && connection->windowShell == nullptr)
        connection->windowShell =
            bindGlobal<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
}

// An output that goes away keeps its index, marked removed: the surface that covers it ends.
void removeGlobal(void* data, wl_registry*, std::uint32_t name) {
    auto* connection = static_cast<WaylandConnection*>(data);
    std::vector<WaylandGlobal>& globals = connection->globals;
    globals.erase(
        std::remove_if(globals.begin(), globals.end(),
                       [name](const WaylandGlobal& global) { return global.name == name; }),
        globals.end());
    // Erasing the record would shift the ones after it, and an index held elsewhere would then
    // name another output. The proxy also stays, until waylandReleaseConnection.
    for (WaylandOutput& output : connection->outputs) {
        if (output.registryName == name)
            output.removed = true;
    }
}

const wl_registry_listener registryListener = {announceGlobal, removeGlobal};

// A compositor may treat a client that leaves its pings unanswered as hung; the serial tells it
// which ping is meant.
void answerPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener windowShellListener = {answerPing};

// Reads every output's place with one round trip, where the compositor offers xdg-output.
WaylandAnswer placeOutputs(wl_display* display, WaylandConnection* connection) {
    const WaylandGlobal* global = waylandFindGlobal(*connection, zxdg_output_manager_v1_interface);
    if (global == nullptr || connection->outputs.empty())
        return WaylandAnswer::answered;
    auto* manager = bindGlobal<zxdg_output_manager_v1>(connection->registry, global->name,
                                                       &zxdg_output_manager_v1_interface,
                                                       global->version, kOutputManagerVersion);
    // Sized once and never grown, as each listener below holds the address of its element.
    std::vector<WaylandOutputPlace> places(connection->outputs.size());
    std::vector<zxdg_output_v1*> asked;
    for (std::size_t index = 0; index < connection->outputs.size(); ++index) {
        zxdg_output_v1* described =
            zxdg_output_manager_v1_get_xdg_output(manager, connection->outputs[index].output);
        zxdg_output_v1_add_listener(described, &placeListener, &places[index]);
        asked.push_back(described);
    }
    const WaylandAnswer answer = waylandRoundTrip(display, waylandAnswerLimit);
    const bool answered = answer == WaylandAnswer::answered;
    // Done on failure too: the proxies' listeners point into places, which is gone when this
    // function returns.
    for (zxdg_output_v1* described : asked)
        zxdg_output_v1_destroy(described);
    zxdg_output_manager_v1_destroy(manager);
    // Bounded by places, since outputs may have gained an entry during the round trip. An output
    // whose size never came still has 0 by 0 here and keeps an empty place, while one sent as 1920
    // by 1080 at x 1920 is stored.
    for (std::size_t index = 0; answered && index < places.size(); ++index) {
        if (places[index].width > 0 && places[index].height > 0)
            connection->outputs[index].place = places[index];
    }
    return answer;
}

} // namespace

bool waylandBindConnection(wl_display* display, WaylandConnection* connection,
                           WaylandAnswer* why) {
    WaylandAnswer unused = WaylandAnswer::answered;
    // Lets the code below set the reason without testing why each time; with a null why it lands
    // in the local.
    WaylandAnswer& answer = why != nullptr ? *why : unused;
    connection->display = display;
    connection->registry = wl_display_get_registry(display);
    wl_registry_add_listener(connection->registry, &registryListener, connection);
    answer = waylandRoundTrip(display, waylandFirstAnswerLimit);
    // Leaves what has been bound so far in the connection, here and at the later failures;
    // waylandReleaseConnection copes with the part that is still null.
    if (answer != WaylandAnswer::answered)
        return false;
    if (connection->windowShell != nullptr)
        xdg_wm_base_add_listener(connection->windowShell, &windowShellListener, connection);
    if (connection->seat != nullptr)
        waylandListenToSeat(connection->seat, &connection->input);
    // The outputs' names come in answer to their binds, after the first round trip's end.
    if (!connection->outputs.empty())
        answer = waylandRoundTrip(display, waylandAnswerLimit);
    if (answer != WaylandAnswer::answered)
        return false;
    answer = placeOutputs(display, connection);
    return answer == WaylandAnswer::answered;
}

const WaylandGlobal* waylandFindGlobal(const WaylandConnection& connection,
                                       const wl_interface& interface) {
    // Compares the text of the interface names. The pointer returned goes into the globals vector,
    // so it is only good until a global is announced or removed.
    for (const WaylandGlobal& global : connection.globals) {
        if (global.interface == interface.name)
            return &global;
    }
    return nullptr;
}

// Takes the first match and does not look at removed. An output that sent no name holds an empty
// string, so an empty name matches the first such output.
std::optional<std::size_t> waylandFindOutput(const WaylandConnection& connection,
                                             const std::string& name) {
    for (std::size_t index = 0; index < connection.outputs.size(); ++index) {
        if (connection.outputs[index].name == name)
            return index;
    }
    return std::nullopt;
}

void waylandReleaseConnection(WaylandConnection* connection) {
    // The seat's input goes before the seat it was taken from.
    waylandReleaseSeatInput(&connection->input);
    if (connection->layerShell != nullptr)
        zwlr_layer_shell_v1_destroy(connection->layerShell);
    if (connection->windowShell != nullptr)
        xdg_wm_base_destroy(connection->windowShell);
    for (const WaylandOutput& output : connection->outputs)
        releaseOutput(output.output);
    connection->outputs.clear();
    if (connection->seat != nullptr)
        wl_seat_destroy(connection->seat);
    if (connection->compositor != nullptr)
        wl_compositor_destroy(connection->compositor);
    if (connection->registry != nullptr)
        wl_registry_destroy(connection->registry);
    connection->globals.clear();
    // Cleared so that no destroyed proxy is left behind and the null checks above hold if the
    // connection is released again.
    connection->layerShell = nullptr;
    connection->windowShell = nullptr;
    connection->seat = nullptr;
    connection->compositor = nullptr;
    connection->registry = nullptr;
}
