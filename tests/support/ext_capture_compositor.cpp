// SPDX-License-Identifier: MIT
#include "support/ext_capture_compositor.h"

#include "support/unix_listener.h"

#include <ext-image-capture-source-v1-server-protocol.h>
#include <ext-image-copy-capture-v1-server-protocol.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>

#include <unistd.h>

namespace {

using Output = ExtCaptureCompositor::Output;

// Output, capture source and session resources all carry the same Output pointer as user data,
// handed on from one to the next, so this works on each of them but not on a frame, which holds a
// Frame.
const Output& outputOf(wl_resource* resource) {
    return *static_cast<const Output*>(wl_resource_get_user_data(resource));
}

// Serves as the destroy or release request in the tables below. Destroying the resource also runs
// its destructor callback, if it was given one.
void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// The pixel of colour in the format, as its little-endian 32-bit word.
std::uint32_t encode(Rgb colour, std::uint32_t format) {
    // Scales 0..255 to 0..1023 with rounding: 255 becomes 1023 and 128 becomes (130944 + 127) /
    // 255 = 514.
    const auto ten = [](std::uint8_t channel) { return (channel * 1023u + 127u) / 255u; };
    if (format == WL_SHM_FORMAT_XBGR2101010)
        return ten(colour.blue) << 20 | ten(colour.green) << 10 | ten(colour.red);
    // Each format other than XBGR2101010 gets this layout, with the unused top byte zero: pure red
    // is 0x00FF0000.
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// A frame of a session: the output it copies and the buffer attached to it.
struct Frame {
    // Points into the compositor, which outlives its clients' frames; the Frame itself belongs to
    // its wl_resource.
    const Output* output;
    wl_resource* buffer = nullptr;
};

Frame& frameOf(wl_resource* resource) {
    return *static_cast<Frame*>(wl_resource_get_user_data(resource));
}

// Answers a capture at once, within the request: either a single failed event, or the filled
// buffer followed by its events, with ready as the last.
void capture(wl_client*, wl_resource* resource) {
    const Frame& frame = frameOf(resource);
    const Output& output = *frame.output;
    // wl_shm_buffer_get gives null for a buffer that is not shared memory, so that case and a
    // capture with no buffer attached end in the same failure.
    wl_shm_buffer* shm = frame.buffer != nullptr ? wl_shm_buffer_get(frame.buffer) : nullptr;
    if (shm == nullptr || wl_shm_buffer_get_format(shm) != output.format ||
        wl_shm_buffer_get_width(shm) != output.width ||
        wl_shm_buffer_get_height(shm) != output.height) {
        ext_image_copy_capture_frame_v1_send_failed(
            resource, EXT_IMAGE_COPY_CAPTURE_FRAME_V1_FAILURE_REASON_BUFFER_CONSTRAINTS);
        return;
    }
    // The begin and end pair lets libwayland handle a client that shrinks its pool during the
    // copy, where a plain access would kill the process with SIGBUS. All writes to the pixels must
    // stay between the two.
    wl_shm_buffer_begin_access(shm);
    auto* rows = static_cast<std::uint8_t*>(wl_shm_buffer_get_data(shm));
    const std::int32_t stride = wl_shm_buffer_get_stride(shm);
    for (int y = 0; y < output.height; ++y)
        for (int x = 0; x < output.width; ++x) {
            const std::uint32_t word = encode(output.bufferColourAt(x, y), output.format);
            // Rows are placed by the client's stride, which may be larger than width * 4. Bytes
            // are written lowest first, so the order in memory does not depend on the host:
            // 0x00FF8040 is stored as 40 80 FF 00.
            std::uint8_t* pixel = rows + static_cast<size_t>(y) * stride + x * 4;
            for (int byte = 0; byte < 4; ++byte)
                pixel[byte] = static_cast<std::uint8_t>(word >> (8 * byte));
        }
    wl_shm_buffer_end_access(shm);
    ext_image_copy_capture_frame_v1_send_transform(resource, output.transform);
    ext_image_copy_capture_frame_v1_send_damage(resource, 0, 0, output.width, output.height);
    ext_image_copy_capture_frame_v1_send_presentation_time(resource, 0, 0, 0);
    ext_image_copy_capture_frame_v1_send_ready(resource);
}

const struct ext_image_copy_capture_frame_v1_interface frameImplementation = {
    destroyResource,
    [](wl_client*, wl_resource* resource, wl_resource* buffer) {
        frameOf(resource).buffer = buffer;
    },
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    capture,
};

const struct ext_image_copy_capture_session_v1_interface sessionImplementation = {
    [](wl_client* client, wl_resource* session, std::uint32_t id) {
        wl_resource* resource =
            wl_resource_create(client, &ext_image_copy_capture_frame_v1_interface, 1, id);
        // The resource owns the Frame: the deleter runs when the client destroys the frame and
        // also when the client disconnects, so no other code may delete it.
        wl_resource_set_implementation(resource, &frameImplementation,
                                       new Frame{&outputOf(session)},
                                       [](wl_resource* frame) { delete &frameOf(frame); });
    },
    destroyResource,
};

const struct ext_image_copy_capture_manager_v1_interface copyManagerImplementation = {
    [](wl_client* client, wl_resource*, std::uint32_t id, wl_resource* source, std::uint32_t) {
        const Output& output = outputOf(source);
        wl_resource* session =
            wl_resource_create(client, &ext_image_copy_capture_session_v1_interface, 1, id);
        wl_resource_set_implementation(session, &sessionImplementation,
                                       const_cast<Output*>(&output), nullptr);
        // The constraints go out as soon as the session exists, and done closes the batch. They
        // come from the same Output that capture checks against, so a client that follows them is
        // not refused.
        ext_image_copy_capture_session_v1_send_buffer_size(
            session, static_cast<std::uint32_t>(output.width),
            static_cast<std::uint32_t>(output.height));
        ext_image_copy_capture_session_v1_send_shm_format(session, output.format);
        ext_image_copy_capture_session_v1_send_done(session);
    },
    [](wl_client*, wl_resource* manager, std::uint32_t, wl_resource*, wl_resource*) {
        wl_resource_post_error(manager, 0, "this compositor copies no cursor");
    },
    destroyResource,
};

const struct ext_image_capture_source_v1_interface sourceImplementation = {destroyResource};

const struct ext_output_image_capture_source_manager_v1_interface sourceManagerImplementation = {
    [](wl_client* client, wl_resource*, std::uint32_t id, wl_resource* output) {
        wl_resource* source =
            wl_resource_create(client, &ext_image_capture_source_v1_interface, 1, id);
        wl_resource_set_implementation(source, &sourceImplementation,
                                       wl_resource_get_user_data(output), nullptr);
    },
    destroyResource,
};

const struct wl_output_interface outputImplementation = {destroyResource};

void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    const Output& output = *static_cast<const Output*>(data);
    wl_resource* resource =
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &outputImplementation, data, nullptr);
    wl_output_send_geometry(resource, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "", "",
                            static_cast<std::int32_t>(output.transform));
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, output.width, output.height, 60000);
    // An event newer than the version the client bound must not be sent, hence the checks. The
    // done event comes last because it tells the client that the output's description is complete.
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
        wl_output_send_name(resource, "STAND-IN-1");
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION)
        wl_output_send_done(resource);
}

template <typename Implementation>
void bindManager(wl_client* client, const wl_interface* interface, const Implementation* calls,
                 void* data, std::uint32_t id) {
    wl_resource* resource = wl_resource_create(client, interface, 1, id);
    wl_resource_set_implementation(resource, calls, data, nullptr);
}

// Each client watched for the registries it asks for, until it goes.
struct ClientWatch {
    // Points at the counter's total, so the RegistryCounter must outlive each watch.
    std::atomic<int>* made;
    wl_listener resourceMade;
    wl_listener clientGone;
};

// Called for each resource the client creates, whatever its type; the class name picks out the
// registries.
void countRegistry(wl_listener* listener, void* data) {
    ClientWatch* watch = wl_container_of(listener, watch, resourceMade);
    if (std::strcmp(wl_resource_get_class(static_cast<wl_resource*>(data)), "wl_registry") == 0)
        ++*watch->made;
}

void forgetClient(wl_listener* listener, void*) {
    ClientWatch* watch = wl_container_of(listener, watch, clientGone);
    // The watch is about to be freed, so its other listener must leave the client's list first, or
    // that list would keep a link into freed memory.
    wl_list_remove(&watch->resourceMade.link);
    delete watch;
}

} // namespace

// The total is atomic because the compositor's thread raises it while a test's thread reads it
// through registriesMade.
struct RegistryCounter {
    wl_listener clientMade;
    std::atomic<int> made{0};
};

namespace {

void watchClient(wl_listener* listener, void* data) {
    RegistryCounter* counter = wl_container_of(listener, counter, clientMade);
    auto* client = static_cast<wl_client*>(data);
    auto* watch = new ClientWatch{&counter->made, {}, {}};
    watch->resourceMade.notify = countRegistry;
    watch->clientGone.notify = forgetClient;
    wl_client_add_resource_created_listener(client, &watch->resourceMade);
    wl_client_add_destroy_listener(client, &watch->clientGone);
}

} // namespace

// Everything is set up before the thread starts, as the loop then uses the display from there. Any
// failure leaves display null, which is what started() and the destructor go by.
ExtCaptureCompositor::ExtCaptureCompositor(Output shown)
    : output(std::move(shown)), folder("quorvane-ext-capture") {
    socketPath = folder.path() + "/wayland";
    const int listening = listenOnUnixSocket(socketPath);
    if (listening < 0)
        return;
    display = wl_display_create();
    registries = std::make_unique<RegistryCounter>();
    registries->clientMade.notify = watchClient;
    // Registered before the socket is added, so that even the first client is watched.
    wl_display_add_client_created_listener(display, &registries->clientMade);
    wl_display_init_shm(display);
    wl_display_add_shm_format(display, output.format);
    // The C interface takes a plain void pointer; the callbacks only read through it. It points at
    // a member, so the compositor must stay at its address, and copying is deleted.
    void* data = const_cast<Output*>(&output);
    wl_global_create(display, &wl_output_interface, 4, data, bindOutput);
    if (output.offersCopy) {
        wl_global_create(display, &ext_output_image_capture_source_manager_v1_interface, 1, data,
                         [](wl_client* client, void* shared, std::uint32_t, std::uint32_t id) {
                             bindManager(client,
                                         &ext_output_image_capture_source_manager_v1_interface,
                                         &sourceManagerImplementation, shared, id);
                         });
        wl_global_create(display, &ext_image_copy_capture_manager_v1_interface, 1, data,
                         [](wl_client* client, void* shared, std::uint32_t, std::uint32_t id) {
                             bindManager(client, &ext_image_copy_capture_manager_v1_interface,
                                         &copyManagerImplementation, shared, id);
                         });
    }
    // When adding fails the descriptor still belongs to the caller, so it is closed here; after
    // success the display closes it.
    if (wl_display_add_socket_fd(display, listening) != 0) {
        close(listening);
        wl_display_destroy(display);
        display = nullptr;
        return;
    }
    loop = std::thread([this] { wl_display_run(display); });
}

int ExtCaptureCompositor::registriesMade() const {
    return registries != nullptr ? registries->made.load() : 0;
}

ExtCaptureCompositor::~ExtCaptureCompositor() {
    if (display == nullptr)
        return;
    // The loop must have ended before anything is destroyed, as it works on the same clients.
    // Clients go before the display because wl_display_destroy does not destroy them, and their
    // going frees the frames and watches.
    wl_display_terminate(display);
    loop.join();
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
}
