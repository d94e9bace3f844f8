// SPDX-License-Identifier: MIT
// Implements the compositor on libwayland-server: wl_shm as the library offers it, surfaces that
// release each buffer once its commit is counted, frame callbacks answered on a timer unless they
// are withheld, keyboards without a keymap, and the test's requests run on the compositor's
// thread through an eventfd.
#include "support/layer_shell_compositor.h"

#include "support/unix_listener.h"

#include <wayland-server.h>
// The protocol names an argument "namespace", which C++ keeps for itself.
#define namespace layerNamespace
#include <wlr-layer-shell-unstable-v1-server-protocol.h>
#undef namespace
#include <xdg-output-unstable-v1-server-protocol.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <linux/input-event-codes.h>
#include <mutex>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace {

// The highest versions offered to clients. Each request table below must have an entry for every
// request up to its version here, as libwayland calls through the table by position; raise a
// version only together with its table.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kOutputManagerVersion = 2;
// About a 60 Hz output's refresh.
constexpr int kFrameIntervalMs = 16;

struct Surface;
struct LayerSurface;

// One output, kept in the state's vector for the compositor's whole life. Globals and bound
// resources hold plain pointers to it, so it may be neither moved nor erased, even once its global
// is removed.
struct Output {
    LayerShellCompositorState* state;
    std::size_t index;
    LayerShellCompositor::OutputSize size;
    std::string name;
    int x = 0; // its logical place, right of the outputs before it
    wl_global* global = nullptr;
};

// A buffer attached and not yet committed, forgotten if its client destroys it first. The
// listener comes first, so that the watch is found from it.
struct BufferWatch {
    wl_listener gone;
    wl_resource* buffer = nullptr;
};

// The user data of a wl_surface, made by create_surface and deleted by destroySurface. What attach
// and askFrame gather here takes effect at the next commit.
struct Surface {
    LayerShellCompositorState* state;
    BufferWatch pending;
    wl_list pendingFrames; // the frame callbacks asked for before the next commit
    LayerSurface* layer = nullptr;
};

// The user data of a layer surface. It and its Surface point at each other, and the client may
// destroy either first, so whichever goes first clears the other's pointer.
struct LayerSurface {
    LayerShellCompositorState* state;
    wl_resource* resource;
    Surface* surface;
    std::size_t output;
    // Set at the first commit, whether that was answered with a configure or with closed, so that
    // the answer goes out once.
    bool configured = false;
    bool closed = false;
};

} // namespace

// What the compositor's thread and the test's thread share. The members above the mutex belong to
// the loop's thread once it runs, and the test reaches them only through onLoop; those below it
// are read and written by both under the mutex.
struct LayerShellCompositorState {
    wl_display* display = nullptr;
    std::vector<Output> outputs;
    std::vector<LayerSurface*> layers;
    wl_list framesDue; // frame callbacks committed and not yet answered
    bool answerFrames = true;
    wl_event_source* frameTimer = nullptr;
    wl_list keyboards; // every client's wl_keyboard
    int taskFd = -1;
    wl_event_source* taskSource = nullptr;

    mutable std::mutex mutex; // over what follows
    mutable std::condition_variable changed;
    std::vector<LayerShellCompositor::Layers> seen;
    std::vector<RgbPicture> pictures; // the last of each output
    std::vector<std::function<void(LayerShellCompositorState&)>> tasks;
    // Tickets for onLoop: tasks run in the order they were posted, so a task is finished once
    // tasksDone has reached the value tasksPosted had when it was added.
    std::uint64_t tasksPosted = 0;
    std::uint64_t tasksDone = 0;

    // Adds one to a counter of the output and wakes waitForLayers. It takes the mutex itself,
    // which is not recursive, so the caller must not hold it.
    void count(std::size_t output, int LayerShellCompositor::Layers::*field) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++(seen[output].*field);
        }
        changed.notify_all();
    }
};

namespace {

using Layers = LayerShellCompositor::Layers;

void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// The destructor of frame callbacks and keyboards. Each of them sits in one list from its creation
// on, so the unlinking also holds when a client disconnects and libwayland destroys its resources.
void unlinkResource(wl_resource* resource) {
    wl_list_remove(wl_resource_get_link(resource));
}

Surface& surfaceOf(wl_resource* resource) {
    return *static_cast<Surface*>(wl_resource_get_user_data(resource));
}

LayerSurface& layerOf(wl_resource* resource) {
    return *static_cast<LayerSurface*>(wl_resource_get_user_data(resource));
}

// Leaves the watch empty, and does nothing when it already is: the link is in a list only while
// buffer is set, and removing it otherwise would follow pointers that were never set.
void forgetPendingBuffer(BufferWatch& watch) {
    if (watch.buffer != nullptr)
        wl_list_remove(&watch.gone.link);
    watch.buffer = nullptr;
}

void pendingBufferGone(wl_listener* listener, void*) {
    forgetPendingBuffer(*reinterpret_cast<BufferWatch*>(listener));
}

// Replaces a buffer attached earlier and not committed. A null buffer leaves the watch empty, so
// the next commit shows nothing.
void attach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t, std::int32_t) {
    BufferWatch& watch = surfaceOf(resource).pending;
    forgetPendingBuffer(watch);
    if (buffer == nullptr)
        return;
    watch.buffer = buffer;
    watch.gone.notify = pendingBufferGone;
    wl_resource_add_destroy_listener(buffer, &watch.gone);
}

void askFrame(wl_client* client, wl_resource* resource, std::uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_resource_set_implementation(callback, nullptr, nullptr, unlinkResource);
    // Inserting after the head's prev appends, so callbacks are answered in the order they were
    // asked for.
    wl_list_insert(surfaceOf(resource).pendingFrames.prev, wl_resource_get_link(callback));
}

// Whether the buffer's pixels, their alpha left out, are not all alike: something was drawn.
bool showsAPicture(wl_shm_buffer* shm) {
    const std::int32_t width = wl_shm_buffer_get_width(shm);
    const std::int32_t height = wl_shm_buffer_get_height(shm);
    const std::int32_t stride = wl_shm_buffer_get_stride(shm);
    constexpr std::uint32_t colour = 0x00ffffff;
    // The access calls bracket the reading of the client's shared memory: libwayland then turns a
    // fault in a pool the client has shrunk into a protocol error for it rather than the end of
    // this process.
    wl_shm_buffer_begin_access(shm);
    const auto* rows = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
    std::uint32_t first = 0;
    std::memcpy(&first, rows, sizeof first);
    bool differs = false;
    for (std::int32_t y = 0; y < height && !differs; ++y) {
        for (std::int32_t x = 0; x < width && !differs; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, rows + static_cast<std::size_t>(y) * stride + x * 4, sizeof pixel);
            // Compares colours against the first pixel: 0xff000000 and 0x00000000 differ in alpha
            // alone, so the masked result is 0 and they count as alike, while 0xff000001 leaves 1
            // and ends both loops.
            differs = ((pixel ^ first) & colour) != 0;
        }
    }
    wl_shm_buffer_end_access(shm);
    return differs;
}

// The buffer's pixels (XRGB8888 or ARGB8888, as the client's EGL gives them) as the output's
// last picture.
void keepPicture(LayerShellCompositorState& state, std::size_t output, wl_shm_buffer* shm) {
    RgbPicture picture;
    picture.width = wl_shm_buffer_get_width(shm);
    picture.height = wl_shm_buffer_get_height(shm);
    const std::int32_t stride = wl_shm_buffer_get_stride(shm);
    wl_shm_buffer_begin_access(shm);
    const auto* rows = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm));
    for (std::int32_t y = 0; y < picture.height; ++y)
        for (std::int32_t x = 0; x < picture.width; ++x) {
            std::uint32_t pixel = 0;
            // Rows are found by the stride, which may be larger than four bytes for each pixel of
            // the width.
            std::memcpy(&pixel, rows + static_cast<std::size_t>(y) * stride + x * 4, sizeof pixel);
            // Takes the bytes from red down to blue and drops the top one: 0xff123456 is stored as
            // 0x12, 0x34, 0x56.
            picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                                   static_cast<std::uint8_t>(pixel >> 8),
                                                   static_cast<std::uint8_t>(pixel)});
        }
    wl_shm_buffer_end_access(shm);
    // The copy is built before the lock is taken, so a test reading counts or pictures waits only
    // for the move.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pictures[output] = std::move(picture);
}

// A layer surface's first commit asks for its configure; the later ones show buffers.
void commit(wl_client*, wl_resource* resource) {
    Surface& surface = surfaceOf(resource);
    LayerShellCompositorState& state = *surface.state;
    // Hands the callbacks asked for since the last commit to the timer. The surface's list head
    // still points at the moved entries afterwards, hence the wl_list_init that follows.
    wl_list_insert_list(state.framesDue.prev, &surface.pendingFrames);
    wl_list_init(&surface.pendingFrames);
    LayerSurface* layer = surface.layer;
    wl_resource* buffer = surface.pending.buffer;
    // The buffer is taken out of the watch before use, so a later commit without a new attach
    // finds none and is not counted as another frame.
    forgetPendingBuffer(surface.pending);
    // An output marked closesAtOnce answers the first commit with closed and no configure, so the
    // client never learns a size from its layer surface there.
    if (layer != nullptr && !layer->configured && state.outputs[layer->output].size.closesAtOnce) {
        layer->configured = true;
        zwlr_layer_surface_v1_send_closed(layer->resource);
    } else if (layer != nullptr && !layer->configured) {
        layer->configured = true;
        const LayerShellCompositor::OutputSize size = state.outputs[layer->output].size;
        zwlr_layer_surface_v1_send_configure(layer->resource, wl_display_next_serial(state.display),
                                             static_cast<std::uint32_t>(size.width),
                                             static_cast<std::uint32_t>(size.height));
    }
    if (buffer == nullptr)
        return;
    wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
    if (layer != nullptr && shm != nullptr) {
        const LayerShellCompositor::OutputSize size = state.outputs[layer->output].size;
        // Only buffers of exactly the output's size count as frames: on an 800 by 600 output one
        // of 400 by 300 is released uncounted. The buffer scale a client sets is ignored, so the
        // sizes are compared in buffer pixels.
        if (wl_shm_buffer_get_width(shm) == size.width &&
            wl_shm_buffer_get_height(shm) == size.height) {
            state.count(layer->output, &Layers::frames);
            if (showsAPicture(shm)) {
                // The picture is stored before its counter rises, so a test that has waited for
                // pictures to grow finds one in lastPictureOn.
                keepPicture(state, layer->output, shm);
                state.count(layer->output, &Layers::pictures);
            }
        }
    }
    // Nothing is kept of the picture: the client may draw into the buffer again at once.
    wl_buffer_send_release(buffer);
}

void ignoreRegion(wl_client*, wl_resource*, wl_resource*) {}
void ignoreFourNumbers(wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                       std::int32_t) {}
void ignoreNumber(wl_client*, wl_resource*, std::int32_t) {}
void ignoreOffset(wl_client*, wl_resource*, std::int32_t, std::int32_t) {}

// The entries stand in the protocol's order of requests: destroy, attach, damage, frame, the two
// regions, commit, transform, scale, damage_buffer, offset. What has no bearing on the counts or
// pictures is accepted and dropped.
const struct wl_surface_interface surfaceImplementation = {
    destroyResource, attach,       ignoreFourNumbers, askFrame,          ignoreRegion, ignoreRegion,
    commit,          ignoreNumber, ignoreNumber,      ignoreFourNumbers, ignoreOffset,
};

// Frame callbacks still waiting are answered at the next tick: no frame of the surface is to come.
void destroySurface(wl_resource* resource) {
    Surface* surface = &surfaceOf(resource);
    wl_list_insert_list(surface->state->framesDue.prev, &surface->pendingFrames);
    forgetPendingBuffer(surface->pending);
    if (surface->layer != nullptr)
        surface->layer->surface = nullptr;
    delete surface;
}

const struct wl_region_interface regionImplementation = {destroyResource, ignoreFourNumbers,
                                                         ignoreFourNumbers};

const struct wl_compositor_interface compositorImplementation = {
    [](wl_client* client, wl_resource* compositor, std::uint32_t id) {
        wl_resource* resource = wl_resource_create(client, &wl_surface_interface,
                                                   wl_resource_get_version(compositor), id);
        auto* surface = new Surface{
            static_cast<LayerShellCompositorState*>(wl_resource_get_user_data(compositor)),
            {},
            {},
            nullptr};
        wl_list_init(&surface->pendingFrames);
        wl_resource_set_implementation(resource, &surfaceImplementation, surface, destroySurface);
    },
    [](wl_client* client, wl_resource* compositor, std::uint32_t id) {
        wl_resource* resource = wl_resource_create(client, &wl_region_interface,
                                                   wl_resource_get_version(compositor), id);
        wl_resource_set_implementation(resource, &regionImplementation, nullptr, nullptr);
    },
};

void ignoreUnsigned(wl_client*, wl_resource*, std::uint32_t) {}
void ignoreSize(wl_client*, wl_resource*, std::uint32_t, std::uint32_t) {}

// Requests in the protocol's order. Size, anchor, margins and the like are ignored, since each
// surface is told to fill its output, and so is ack_configure: commits are not checked against a
// configure's serial.
const struct zwlr_layer_surface_v1_interface layerImplementation = {
    ignoreSize,
    ignoreUnsigned,
    ignoreNumber,
    ignoreFourNumbers,
    ignoreUnsigned,
    [](wl_client*, wl_resource* layer, wl_resource*) {
        wl_resource_post_error(layer, 0, "this compositor has no popups");
    },
    ignoreUnsigned,
    [](wl_client*, wl_resource* resource) {
        LayerSurface& layer = layerOf(resource);
        // Counted in the request and not in destroyLayer, so that only a client's own destroy
        // raises the number; a client that exits or is killed without it leaves destroyed as it
        // was.
        layer.state->count(layer.output, &Layers::destroyed);
        wl_resource_destroy(resource);
    },
    ignoreUnsigned,
};

// Takes the layer out of the state's list before deleting it, as closeLayerSurfaces walks that
// list and sends to each resource in it.
void destroyLayer(wl_resource* resource) {
    LayerSurface* layer = &layerOf(resource);
    std::vector<LayerSurface*>& layers = layer->state->layers;
    layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
    if (layer->surface != nullptr)
        layer->surface->layer = nullptr;
    delete layer;
}

// A layer surface without an output is put on the first.
void makeLayerSurface(wl_client* client, wl_resource* shell, std::uint32_t id, wl_resource* surface,
                      wl_resource* output, std::uint32_t, const char*) {
    auto* state = static_cast<LayerShellCompositorState*>(wl_resource_get_user_data(shell));
    const std::size_t index =
        output != nullptr ? static_cast<const Output*>(wl_resource_get_user_data(output))->index
                          : 0;
    wl_resource* resource = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                               wl_resource_get_version(shell), id);
    auto* layer = new LayerSurface{state, resource, &surfaceOf(surface), index};
    surfaceOf(surface).layer = layer;
    state->layers.push_back(layer);
    wl_resource_set_implementation(resource, &layerImplementation, layer, destroyLayer);
    pid_t pid = 0;
    wl_client_get_credentials(client, &pid, nullptr, nullptr);
    {
        // The process id is stored before made is counted, so a test woken by the new count reads
        // the id with it. The block ends the lock first because count takes the same mutex.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->seen[index].client = pid;
    }
    state->count(index, &Layers::made);
}

const struct zwlr_layer_shell_v1_interface layerShellImplementation = {makeLayerSurface,
                                                                       destroyResource};

const struct wl_output_interface outputImplementation = {destroyResource};

// Describes the output to a client that binds it. The geometry puts every output at 0, 0; their
// places side by side come from describePlace alone.
void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    const Output& output = *static_cast<const Output*>(data);
    wl_resource* resource =
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &outputImplementation, data, nullptr);
    wl_output_send_geometry(resource, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "", "",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, output.size.width, output.size.height,
                        60000);
    // Events newer than the version the client bound are left out, since its library would take an
    // unknown event for a protocol error.
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
        wl_output_send_name(resource, output.name.c_str());
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION)
        wl_output_send_done(resource);
}

const struct zxdg_output_v1_interface placeImplementation = {destroyResource};

// Each output's place and size, once, as the protocol's version 2 gives them.
void describePlace(wl_client* client, wl_resource* manager, std::uint32_t id,
                   wl_resource* outputResource) {
    const Output& output = *static_cast<const Output*>(wl_resource_get_user_data(outputResource));
    wl_resource* resource =
        wl_resource_create(client, &zxdg_output_v1_interface, wl_resource_get_version(manager), id);
    wl_resource_set_implementation(resource, &placeImplementation, nullptr, nullptr);
    zxdg_output_v1_send_logical_position(resource, output.x, 0);
    zxdg_output_v1_send_logical_size(resource, output.size.width, output.size.height);
    if (wl_resource_get_version(resource) >= ZXDG_OUTPUT_V1_NAME_SINCE_VERSION)
        zxdg_output_v1_send_name(resource, output.name.c_str());
    zxdg_output_v1_send_done(resource);
}

const struct zxdg_output_manager_v1_interface outputManagerImplementation = {destroyResource,
                                                                             describePlace};

// A seat with a keyboard: its keys come from the test; a client asking for a pointer or touch
// anyway gets an object that never sends.
const struct wl_pointer_interface pointerImplementation = {
    [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::int32_t, std::int32_t) {},
    destroyResource};
const struct wl_keyboard_interface keyboardImplementation = {destroyResource};
const struct wl_touch_interface touchImplementation = {destroyResource};

// Makes a pointer or touch object that is in no list and has no data: its requests do nothing but
// release it. Keyboards go through makeKeyboard instead, as pressKey has to find them.
template <typename Implementation>
void makeDevice(wl_client* client, wl_resource* seat, const wl_interface* interface,
                const Implementation* calls, std::uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(resource, calls, nullptr, nullptr);
}

// Adds the keyboard to the state's list, which pressKey walks, and unlinkResource takes it out
// when it is destroyed. Neither a keymap nor an enter is sent.
void makeKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
    auto* state = static_cast<LayerShellCompositorState*>(wl_resource_get_user_data(seat));
    wl_resource* resource =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(resource, &keyboardImplementation, nullptr, unlinkResource);
    wl_list_insert(state->keyboards.prev, wl_resource_get_link(resource));
}

const struct wl_seat_interface seatImplementation = {
    [](wl_client* client, wl_resource* seat, std::uint32_t id) {
        makeDevice(client, seat, &wl_pointer_interface, &pointerImplementation, id);
    },
    makeKeyboard,
    [](wl_client* client, wl_resource* seat, std::uint32_t id) {
        makeDevice(client, seat, &wl_touch_interface, &touchImplementation, id);
    },
    destroyResource,
};

// The data is the shared state, kept as the seat's user data for makeKeyboard to read.
void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &seatImplementation, data, nullptr);
    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD);
    if (version >= WL_SEAT_NAME_SINCE_VERSION)
        wl_seat_send_name(resource, "seat0");
}

// Binds a global whose requests need only the shared state: create_surface and makeLayerSurface
// get it back from the user data set here.
template <typename Implementation>
void bindShared(wl_client* client, const wl_interface* interface, const Implementation* calls,
                void* data, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, calls, data, nullptr);
}

// The low 32 bits of the monotonic clock in milliseconds, the width of the protocol's time
// arguments. The value wraps after about 49.7 days of uptime, so only differences between two
// times mean anything.
std::uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Answers the frame callbacks committed since the last tick, as an output's refresh would, unless
// they are withheld.
int tick(void* data) {
    auto& state = *static_cast<LayerShellCompositorState*>(data);
    const std::uint32_t now = milliseconds();
    wl_resource* callback;
    wl_resource* next;
    if (state.answerFrames) {
        // The safe form reads the next entry beforehand, since destroying a callback unlinks it
        // from this very list.
        wl_resource_for_each_safe(callback, next, &state.framesDue) {
            wl_callback_send_done(callback, now);
            wl_resource_destroy(callback);
        }
    }
    // The timer fires once for each setting, so it is set again even while answers are withheld;
    // otherwise the callbacks kept in framesDue would not go out when answers are allowed again.
    wl_event_source_timer_update(state.frameTimer, kFrameIntervalMs);
    return 0;
}

// Runs on the compositor's thread when onLoop has written to the eventfd. One read clears the
// counter however many tasks were posted, so the whole vector is taken at once.
int runTasks(int fd, std::uint32_t, void* data) {
    auto& state = *static_cast<LayerShellCompositorState*>(data);
    eventfd_t posted = 0;
    eventfd_read(fd, &posted);
    std::vector<std::function<void(LayerShellCompositorState&)>> tasks;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The tasks run with the mutex free: a task may then call count, and one posted meanwhile
        // lands in the emptied vector and wakes the loop again.
        tasks.swap(state.tasks);
    }
    for (const auto& task : tasks)
        task(state);
    // Events are flushed before the tasks count as done, so that when onLoop returns they have
    // been handed to the clients' sockets and not left for the loop's next turn.
    wl_display_flush_clients(state.display);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.tasksDone += tasks.size();
    }
    state.changed.notify_all();
    return 0;
}

std::string outputName(std::size_t output) {
    return "STAND-IN-" + std::to_string(output + 1);
}

} // namespace

// Builds everything on the caller's thread and starts the loop last, so no lock is needed here. A
// step that fails returns early and leaves the thread unstarted.
LayerShellCompositor::LayerShellCompositor(const std::vector<OutputSize>& outputs)
    : runtime("quorvane-layer-shell"), state(std::make_unique<LayerShellCompositorState>()) {
    socketPath = runtime.path() + "/wayland";
    wl_list_init(&state->framesDue);
    wl_list_init(&state->keyboards);
    state->seen.resize(outputs.size());
    state->pictures.resize(outputs.size());
    int placed = 0;
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        state->outputs.push_back(
            Output{state.get(), index, outputs[index], outputName(index), placed});
        placed += outputs[index].width;
    }
    const int listening = listenOnUnixSocket(socketPath);
    if (listening < 0)
        return;
    wl_display* display = wl_display_create();
    state->display = display;
    wl_display_init_shm(display);
    void* shared = state.get();
    wl_global_create(display, &wl_compositor_interface, kCompositorVersion, shared,
                     [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                         bindShared(client, &wl_compositor_interface, &compositorImplementation,
                                    data, version, id);
                     });
    wl_global_create(display, &wl_seat_interface, kSeatVersion, shared, bindSeat);
    // Pointers to the elements are handed out only now that the vector is complete; another
    // push_back could move them all.
    for (Output& output : state->outputs)
        output.global =
            wl_global_create(display, &wl_output_interface, kOutputVersion, &output, bindOutput);
    wl_global_create(display, &zwlr_layer_shell_v1_interface, kLayerShellVersion, shared,
                     [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                         bindShared(client, &zwlr_layer_shell_v1_interface,
                                    &layerShellImplementation, data, version, id);
                     });
    wl_global_create(display, &zxdg_output_manager_v1_interface, kOutputManagerVersion, shared,
                     [](wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
                         bindShared(client, &zxdg_output_manager_v1_interface,
                                    &outputManagerImplementation, data, version, id);
                     });
    wl_event_loop* events = wl_display_get_event_loop(display);
    state->frameTimer = wl_event_loop_add_timer(events, tick, shared);
    state->taskFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->taskFd >= 0)
        state->taskSource =
            wl_event_loop_add_fd(events, state->taskFd, WL_EVENT_READABLE, runTasks, shared);
    // Once added, the listening socket belongs to the display, which closes it in
    // wl_display_destroy; until then it is closed here.
    if (state->frameTimer == nullptr || state->taskSource == nullptr ||
        wl_display_add_socket_fd(display, listening) != 0) {
        close(listening);
        return;
    }
    wl_event_source_timer_update(state->frameTimer, kFrameIntervalMs);
    loop = std::thread([display] { wl_display_run(display); });
}

// Stops and joins the thread before touching anything, as what follows uses the display and its
// lists without a lock.
LayerShellCompositor::~LayerShellCompositor() {
    if (state->display == nullptr)
        return;
    if (loop.joinable()) {
        wl_display_terminate(state->display);
        loop.join();
    }
    // Clients go first: destroying their resources runs the handlers above, which still use the
    // display's objects, the state's lists and its outputs.
    wl_display_destroy_clients(state->display);
    // The loop leaves its sources to whoever added them.
    if (state->frameTimer != nullptr)
        wl_event_source_remove(state->frameTimer);
    if (state->taskSource != nullptr)
        wl_event_source_remove(state->taskSource);
    wl_display_destroy(state->display);
    if (state->taskFd >= 0)
        close(state->taskFd);
}

std::map<std::string, std::optional<std::string>> LayerShellCompositor::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime.path()},
            {"WAYLAND_DISPLAY", socketPath},
            {"DISPLAY", std::nullopt},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
}

// Returns a copy made under the lock, which later commits do not change. Before the first picture
// it is a default-made one; an index beyond the outputs throws std::out_of_range.
RgbPicture LayerShellCompositor::lastPictureOn(std::size_t output) const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->pictures.at(output);
}

LayerShellCompositor::Layers LayerShellCompositor::layersOn(std::size_t output) const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->seen.at(output);
}

// Tests the condition at once and again after each notification, returning false if it does not
// hold by the limit. The condition is called with the mutex held, so it must look only at the
// counts it is given and not call back into this object.
bool LayerShellCompositor::waitForLayers(std::size_t output,
                                         const std::function<bool(const Layers&)>& holds,
                                         std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(state->mutex);
    return state->changed.wait_for(lock, limit, [&] { return holds(state->seen.at(output)); });
}

// Runs task on the compositor's thread and returns when it is done, so a task may refer to the
// caller's locals. Calling it from a task would wait for ever, as the loop could not go on to the
// new one. Without a started compositor it does nothing.
void LayerShellCompositor::onLoop(std::function<void(LayerShellCompositorState&)> task) {
    if (!started())
        return;
    std::unique_lock<std::mutex> lock(state->mutex);
    state->tasks.push_back(std::move(task));
    // With two tasks done, two callers get tickets 3 and 4; one pass of runTasks may run both and
    // set tasksDone to 4, which satisfies each of them.
    const std::uint64_t ticket = ++state->tasksPosted;
    eventfd_write(state->taskFd, 1);
    state->changed.wait(lock, [&] { return state->tasksDone >= ticket; });
}

// Sends closed to each layer surface on the output that has not had it from here before. The
// surface stays in the list until its client destroys it, and the flag keeps a second call from
// sending again.
void LayerShellCompositor::closeLayerSurfaces(std::size_t output) {
    onLoop([output](LayerShellCompositorState& shared) {
        for (LayerSurface* layer : shared.layers) {
            if (layer->output == output && !layer->closed) {
                layer->closed = true;
                zwlr_layer_surface_v1_send_closed(layer->resource);
            }
        }
    });
}

void LayerShellCompositor::removeOutput(std::size_t output) {
    onLoop([output](LayerShellCompositorState& shared) {
        // Removing withdraws the global without freeing it, so a client that binds it just before
        // hearing of this still gets an output; wl_display_destroy frees it. The Output stays in
        // the vector, so the other indices hold. libwayland allows this once for each global.
        wl_global_remove(shared.outputs.at(output).global);
    });
}

void LayerShellCompositor::answerFrameCallbacks(bool answer) {
    // While false, callbacks gather in framesDue; after a change to true the next tick answers
    // them all.
    onLoop([answer](LayerShellCompositorState& shared) { shared.answerFrames = answer; });
}

// The saver ends a full-screen run on any key, wherever the keyboard's focus is: no enter is sent.
void LayerShellCompositor::pressKey() {
    onLoop([](LayerShellCompositorState& shared) {
        const std::uint32_t space = KEY_SPACE;
        const std::uint32_t now = milliseconds();
        wl_resource* keyboard;
        // Reaches the keyboards of all clients, each with a press and a release under serials of
        // their own. With no keyboard bound nothing is sent, and the caller is not told.
        wl_resource_for_each(keyboard, &shared.keyboards) {
            wl_keyboard_send_key(keyboard, wl_display_next_serial(shared.display), now, space,
                                 WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_keyboard_send_key(keyboard, wl_display_next_serial(shared.display), now, space,
                                 WL_KEYBOARD_KEY_STATE_RELEASED);
        }
    });
}
