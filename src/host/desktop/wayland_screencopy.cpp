// SPDX-License-Identifier: MIT
// Implements the copies of the outputs: wl_shm and the copy managers bound on the connection's
// registry; then, output by output, the constraints the compositor sets on the buffer, a wl_shm
// buffer that meets them, the copy and its end.
#include "host/desktop/wayland_screencopy.h"

#include "host/desktop/wayland_pixel_formats.h"
#include "host/desktop/wayland_shm_buffer.h"

#include <ext-image-capture-source-v1-client-protocol.h>
#include <ext-image-copy-capture-v1-client-protocol.h>
#include <wayland-client.h>
#include <wlr-screencopy-unstable-v1-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Reads and dispatches display's events until finished() holds; false when the deadline passes
// first or the connection fails.
template <typename Finished>
bool dispatchUntil(wl_display* display, Clock::time_point deadline, Finished finished) {
    // The condition is tested before the deadline, so a wait whose events have already been
    // dispatched succeeds even when no time is left.
    while (!finished()) {
        // wl_display_prepare_read refuses while events are still queued, so these are dispatched
        // first. They may be the awaited ones, hence the test inside the loop: polling after them
        // could wait for data that never comes.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (finished())
                return true;
        }
        // The requests made so far sit in the client's buffer until this flush; without it the
        // compositor would not see them and the poll would wait for nothing. EAGAIN means only
        // that the socket is full for now. From the successful prepare_read on, each way out must
        // either cancel the read or go through wl_display_read_events, or other readers of the
        // display could block.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd readable = {wl_display_get_fd(display), POLLIN, 0};
        // The cast above drops fractions of a millisecond, so one is added: with 1999.4 ms left,
        // left is 1999 and the poll lasts up to 2000, rather than waking just before the deadline
        // and spinning.
        const int ready = poll(&readable, 1, static_cast<int>(left.count()) + 1);
        // A timeout or an interrupting signal goes round again, where the condition and then the
        // deadline are tested; other poll errors end the wait.
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR)
                return false;
            continue;
        }
        // wl_display_read_events gives up the prepared read even when it fails, so no cancel
        // follows. It only queues the events; the listeners run in wl_display_dispatch_pending, on
        // this thread, which is why the copy states need no lock.
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// The globals the copies need, bound on the connection's registry.
struct Globals {
    // Each pointer stays null when the compositor does not offer the global, and the callers test
    // for that before they start a copy.
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    std::uint32_t screencopyVersion = 0;
    ext_image_copy_capture_manager_v1* copyCapture = nullptr;
    ext_output_image_capture_source_manager_v1* outputSources = nullptr;

    explicit Globals(const WaylandConnection& connection) {
        shm = bind<wl_shm>(connection, wl_shm_interface, 1);
        // Version 3 is asked for because it adds the buffer_done event; an older compositor gives
        // its own lower version, and screencopyVersion then tells the listener not to wait for
        // that event.
        screencopy = bind<zwlr_screencopy_manager_v1>(
            connection, zwlr_screencopy_manager_v1_interface,
            ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION, &screencopyVersion);
        copyCapture = bind<ext_image_copy_capture_manager_v1>(
            connection, ext_image_copy_capture_manager_v1_interface, 1);
        outputSources = bind<ext_output_image_capture_source_manager_v1>(
            connection, ext_output_image_capture_source_manager_v1_interface, 1);
    }
    // The destructor destroys the proxies, so a copied Globals would destroy them a second time.
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
    ~Globals() {
        if (outputSources != nullptr)
            ext_output_image_capture_source_manager_v1_destroy(outputSources);
        if (copyCapture != nullptr)
            ext_image_copy_capture_manager_v1_destroy(copyCapture);
        if (screencopy != nullptr)
            zwlr_screencopy_manager_v1_destroy(screencopy);
        if (shm != nullptr)
            wl_shm_destroy(shm);
    }

    // The global of interface at the lower of its version and wanted (written to bound), or
    // nullptr when the compositor offers none.
    template <typename Proxy>
    static Proxy* bind(const WaylandConnection& connection, const wl_interface& interface,
                       std::uint32_t wanted, std::uint32_t* bound = nullptr) {
        const WaylandGlobal* global = waylandFindGlobal(connection, interface);
        if (global == nullptr)
            return nullptr;
        // Binding a version above the advertised one is a protocol error that ends the whole
        // connection, so a global of version 1 is bound at 1 even when 3 is wanted.
        const std::uint32_t version = std::min(global->version, wanted);
        if (bound != nullptr)
            *bound = version;
        return static_cast<Proxy*>(
            wl_registry_bind(connection.registry, global->name, &interface, version));
    }
};

// Where a copy stands, for either protocol.
struct CopyState {
    // Size, stride and format describe the buffer to be made, in the output's buffer coordinates,
    // before its transform is undone.
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t format = 0;
    bool formatChosen = false;
    bool constraintsDone = false; // the buffer can be made
    bool rowsFromBottom = false;
    std::uint32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    // One of these two ends the wait for the copy; failed also ends the wait for the constraints.
    bool ready = false;
    bool failed = false;

    // Keeps the first readable format and ignores later ones: after an unreadable format, XRGB8888
    // and then ARGB8888, format is XRGB8888. When none is readable formatChosen stays false, and
    // no buffer is made.
    void offer(std::uint32_t offered) {
        if (!formatChosen && waylandShmFormatReadable(offered)) {
            format = offered;
            formatChosen = true;
        }
    }
};

// To be called once ready has been seen, as the buffer's bytes are not complete before. The rows
// are put in order first and the transform undone second, since the transform is defined on a
// picture whose rows run from the top.
RgbPicture copiedPicture(const WaylandShmBuffer& buffer, const CopyState& state) {
    const WaylandCopiedBuffer copied = {buffer.bytes(), state.width,  state.height,
                                        state.stride,   state.format, state.rowsFromBottom};
    return waylandPictureAsShown(waylandPictureFromBuffer(copied), state.transform);
}

// The entries follow the protocol's event order: buffer size, shm format, dmabuf device, dmabuf
// format, done, stopped. The two dmabuf events are ignored because the copy goes into shared
// memory.
const ext_image_copy_capture_session_v1_listener sessionListener = {
    [](void* data, ext_image_copy_capture_session_v1*, std::uint32_t width, std::uint32_t height) {
        auto& state = *static_cast<CopyState*>(data);
        // Clamped before the cast, as 4294967295 would become -1 in an int. The clamp ends one
        // above pictureMaxSide, so that an oversized output is not taken for one of exactly the
        // largest side.
        state.width = static_cast<int>(std::min<std::uint32_t>(width, pictureMaxSide + 1));
        state.height = static_cast<int>(std::min<std::uint32_t>(height, pictureMaxSide + 1));
    },
    [](void* data, ext_image_copy_capture_session_v1*, std::uint32_t format) {
        static_cast<CopyState*>(data)->offer(format);
    },
    [](void*, ext_image_copy_capture_session_v1*, wl_array*) {},
    [](void*, ext_image_copy_capture_session_v1*, std::uint32_t, wl_array*) {},
    [](void* data, ext_image_copy_capture_session_v1*) {
        static_cast<CopyState*>(data)->constraintsDone = true;
    },
    [](void* data, ext_image_copy_capture_session_v1*) {
        static_cast<CopyState*>(data)->failed = true;
    },
};

// In the protocol's order: transform, damage, presentation time, ready, failed. The transform
// arrives before ready, so it is set by the time copiedPicture uses it.
const ext_image_copy_capture_frame_v1_listener captureFrameListener = {
    [](void* data, ext_image_copy_capture_frame_v1*, std::uint32_t transform) {
        static_cast<CopyState*>(data)->transform = transform;
    },
    [](void*, ext_image_copy_capture_frame_v1*, std::int32_t, std::int32_t, std::int32_t,
       std::int32_t) {},
    [](void*, ext_image_copy_capture_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void* data, ext_image_copy_capture_frame_v1*) {
        static_cast<CopyState*>(data)->ready = true;
    },
    [](void* data, ext_image_copy_capture_frame_v1*, std::uint32_t) {
        static_cast<CopyState*>(data)->failed = true;
    },
};

// The output's copy through an image copy capture session; empty when it cannot be had.
RgbPicture copyThroughImageCapture(wl_display* display, const Globals& globals,
                                   const WaylandOutput& output, Clock::time_point deadline) {
    CopyState state;
    // The caller has checked that both managers are bound. Creating the source and the session
    // waits for no answer; the constraints come through the listener once dispatchUntil runs.
    ext_image_capture_source_v1* source = ext_output_image_capture_source_manager_v1_create_source(
        globals.outputSources, output.output);
    // No option is set, so the session is not asked to paint the pointer into the image.
    ext_image_copy_capture_session_v1* session =
        ext_image_copy_capture_manager_v1_create_session(globals.copyCapture, source, 0);
    ext_image_copy_capture_session_v1_add_listener(session, &sessionListener, &state);
    RgbPicture picture;
    if (dispatchUntil(display, deadline,
                      [&state] { return state.constraintsDone || state.failed; }) &&
        !state.failed && state.formatChosen) {
        // This protocol names no stride, so the rows are packed: every readable format has 4 bytes
        // a pixel, which makes 7680 bytes for a width of 1920.
        state.stride = state.width * 4;
        WaylandShmBuffer buffer(globals.shm, state.width, state.height, state.stride, state.format);
        if (buffer.valid()) {
            ext_image_copy_capture_frame_v1* frame =
                ext_image_copy_capture_session_v1_create_frame(session);
            ext_image_copy_capture_frame_v1_add_listener(frame, &captureFrameListener, &state);
            // The protocol wants the buffer attached before capture is requested. The whole buffer
            // is declared damaged because it is new and holds nothing of the output yet; a smaller
            // area would let the compositor leave the rest unwritten.
            ext_image_copy_capture_frame_v1_attach_buffer(frame, buffer.wlBuffer());
            ext_image_copy_capture_frame_v1_damage_buffer(frame, 0, 0, state.width, state.height);
            ext_image_copy_capture_frame_v1_capture(frame);
            if (dispatchUntil(display, deadline,
                              [&state] { return state.ready || state.failed; }) &&
                state.ready)
                picture = copiedPicture(buffer, state);
            ext_image_copy_capture_frame_v1_destroy(frame);
        }
    }
    // Reached on success and failure alike. The listeners hold a pointer to the local state, so
    // the session and the frame must be destroyed before this function returns, or a later event
    // would write into a dead stack frame.
    ext_image_copy_capture_session_v1_destroy(session);
    ext_image_capture_source_v1_destroy(source);
    return picture;
}

// zwlr_screencopy_frame_v1's events before version 3 end with the one buffer event.
struct ScreencopyState {
    // Kept beside the shared state because the buffer event's meaning depends on the version that
    // was bound.
    CopyState copy;
    std::uint32_t version = 0;
};

// In the protocol's order: buffer, flags, ready, failed, damage, linux_dmabuf, buffer_done.
const zwlr_screencopy_frame_v1_listener screencopyListener = {
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
       std::uint32_t height, std::uint32_t stride) {
        auto& state = *static_cast<ScreencopyState*>(data);
        // Size and stride are taken only with the format that is chosen, so a later buffer event
        // cannot mix its stride with an earlier format. The test stands before offer, which sets
        // formatChosen itself.
        if (!state.copy.formatChosen && waylandShmFormatReadable(format)) {
            state.copy.offer(format);
            state.copy.width = static_cast<int>(std::min<std::uint32_t>(width, pictureMaxSide + 1));
            state.copy.height =
                static_cast<int>(std::min<std::uint32_t>(height, pictureMaxSide + 1));
            // Here the compositor dictates the stride, which may be longer than width * 4; the
            // clamp keeps the value within int.
            state.copy.stride = static_cast<int>(std::min<std::uint32_t>(stride, 1u << 30));
        }
        // Before version 3 no buffer_done follows, so waiting for it would use up the whole limit.
        // The flag is set even when the format was unreadable: the wait then ends at once and the
        // copy is given up.
        if (state.version < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION)
            state.copy.constraintsDone = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
        // The flags come after the copy request and before ready, so the row order is known when
        // the picture is read.
        static_cast<ScreencopyState*>(data)->copy.rowsFromBottom =
            (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
        static_cast<ScreencopyState*>(data)->copy.ready = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*) {
        static_cast<ScreencopyState*>(data)->copy.failed = true;
    },
    [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
       std::uint32_t) {},
    [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void* data, zwlr_screencopy_frame_v1*) {
        static_cast<ScreencopyState*>(data)->copy.constraintsDone = true;
    },
};

// The output's copy through wlroots' screencopy; empty when it cannot be had.
RgbPicture copyThroughScreencopy(wl_display* display, const Globals& globals,
                                 const WaylandOutput& output, Clock::time_point deadline) {
    ScreencopyState state;
    state.version = globals.screencopyVersion;
    // The frame's transform is the output's: screencopy copies the output's buffer as it is.
    state.copy.transform = output.transform;
    // The request alone makes the compositor announce the buffer it wants; nothing is copied until
    // the buffer is handed over below. The 0 leaves the pointer out of the image.
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output(globals.screencopy, 0, output.output);
    zwlr_screencopy_frame_v1_add_listener(frame, &screencopyListener, &state);
    CopyState& copy = state.copy;
    RgbPicture picture;
    if (dispatchUntil(display, deadline, [&copy] { return copy.constraintsDone || copy.failed; }) &&
        !copy.failed && copy.formatChosen) {
        WaylandShmBuffer buffer(globals.shm, copy.width, copy.height, copy.stride, copy.format);
        if (buffer.valid()) {
            zwlr_screencopy_frame_v1_copy(frame, buffer.wlBuffer());
            if (dispatchUntil(display, deadline, [&copy] { return copy.ready || copy.failed; }) &&
                copy.ready)
                picture = copiedPicture(buffer, copy);
        }
    }
    // As with the session above, the frame must go before state does, since its listener writes
    // there.
    zwlr_screencopy_frame_v1_destroy(frame);
    return picture;
}

} // namespace

std::vector<WaylandOutputCopy> waylandCopyOutputs(const WaylandConnection& connection,
                                                  std::chrono::milliseconds limit,
                                                  std::optional<std::size_t> only) {
    std::vector<WaylandOutputCopy> copies;
    wl_display* display = connection.display;
    if (display == nullptr)
        return copies;
    // One deadline serves all the outputs and both protocols: with a limit of 2000 ms, an output
    // that takes 1500 leaves 500 for everything after it.
    const Clock::time_point deadline = Clock::now() + limit;
    const Globals globals(connection);
    // The capture manager is of use only with the manager that makes a source from an output, so
    // both must be there.
    const bool imageCapture = globals.copyCapture != nullptr && globals.outputSources != nullptr;
    bool connected = wl_display_get_error(display) == 0;
    for (std::size_t index = 0; index < connection.outputs.size(); ++index) {
        const WaylandOutput& output = connection.outputs[index];
        // Skipped outputs leave no entry, so a position in copies is not an output index; with
        // only set there is at most one entry.
        if ((only && index != *only) || output.removed)
            continue;
        WaylandOutputCopy copy;
        copy.name = output.name;
        if (connected && globals.shm != nullptr && imageCapture) {
            copy.picture = copyThroughImageCapture(display, globals, output, deadline);
            if (!copy.picture.empty())
                copy.protocol = WaylandCopyProtocol::imageCopyCapture;
        }
        // Also tried after an image capture that gave nothing, in whatever time is left.
        if (connected && globals.shm != nullptr && copy.picture.empty() &&
            globals.screencopy != nullptr) {
            copy.picture = copyThroughScreencopy(display, globals, output, deadline);
            if (!copy.picture.empty())
                copy.protocol = WaylandCopyProtocol::wlrScreencopy;
        }
        // A protocol error is final for a Wayland connection. The remaining outputs are then not
        // asked, but still get their entries, with the name and no picture.
        connected = wl_display_get_error(display) == 0;
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Looks only at the announced globals, by the same conditions as waylandCopyOutputs, and binds or
// copies nothing. True therefore means that a copy can be tried, not that it will succeed;
// waylandShareDesktop then takes no portal screenshot for the group, and a run whose copy fails
// asks the portal itself.
bool waylandOffersCopies(const WaylandConnection& connection) {
    const bool imageCopyCapture =
        waylandFindGlobal(connection, ext_image_copy_capture_manager_v1_interface) != nullptr &&
        waylandFindGlobal(connection, ext_output_image_capture_source_manager_v1_interface) !=
            nullptr;
    return waylandFindGlobal(connection, wl_shm_interface) != nullptr &&
           (imageCopyCapture ||
            waylandFindGlobal(connection, zwlr_screencopy_manager_v1_interface) != nullptr);
}
