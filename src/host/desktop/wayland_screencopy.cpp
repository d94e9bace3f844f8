// SPDX-License-Identifier: MIT
// Implements the copies of the outputs: a registry of its own for wl_shm, the outputs (their
// names and transforms) and the copy managers; then, output by output, the constraints the
// compositor sets on the buffer, a wl_shm buffer that meets them, the copy and its end.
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
    while (!finished()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (finished())
                return true;
        }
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
        const int ready = poll(&readable, 1, static_cast<int>(left.count()) + 1);
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno != EINTR)
                return false;
            continue;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

const wl_callback_listener syncListener = {
    [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};

// Waits until the compositor has handled every request sent so far.
bool roundtrip(wl_display* display, Clock::time_point deadline) {
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &syncListener, &done);
    const bool answered = dispatchUntil(display, deadline, [&done] { return done; });
    wl_callback_destroy(callback);
    return answered;
}

struct Output {
    wl_output* output = nullptr;
    std::uint32_t version = 0;
    std::string name;
    std::uint32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        if (version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
};

const wl_output_listener outputListener = {
    [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char*, const char*, std::int32_t transform) {
        static_cast<Output*>(data)->transform = static_cast<std::uint32_t>(transform);
    },
    [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](void*, wl_output*) {},
    [](void*, wl_output*, std::int32_t) {},
    [](void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; },
    [](void*, wl_output*, const char*) {},
};

// The globals the copies need, bound on a registry of this module's own.
struct Globals {
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    std::uint32_t screencopyVersion = 0;
    ext_image_copy_capture_manager_v1* copyCapture = nullptr;
    ext_output_image_capture_source_manager_v1* outputSources = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;

    Globals() = default;
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
    ~Globals() {
        outputs.clear();
        if (outputSources != nullptr)
            ext_output_image_capture_source_manager_v1_destroy(outputSources);
        if (copyCapture != nullptr)
            ext_image_copy_capture_manager_v1_destroy(copyCapture);
        if (screencopy != nullptr)
            zwlr_screencopy_manager_v1_destroy(screencopy);
        if (shm != nullptr)
            wl_shm_destroy(shm);
        if (registry != nullptr)
            wl_registry_destroy(registry);
    }
};

template <typename Proxy>
Proxy* bindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
                  std::uint32_t version) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, version));
}

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    Globals& globals = *static_cast<Globals*>(data);
    const std::string_view is = interface;
    if (is == wl_shm_interface.name && globals.shm == nullptr) {
        globals.shm = bindGlobal<wl_shm>(registry, name, &wl_shm_interface, 1);
    } else if (is == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->version = std::min<std::uint32_t>(version, WL_OUTPUT_NAME_SINCE_VERSION);
        output->output =
            bindGlobal<wl_output>(registry, name, &wl_output_interface, output->version);
        wl_output_add_listener(output->output, &outputListener, output.get());
        globals.outputs.push_back(std::move(output));
    } else if (is == zwlr_screencopy_manager_v1_interface.name && globals.screencopy == nullptr) {
        globals.screencopyVersion =
            std::min<std::uint32_t>(version, ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION);
        globals.screencopy = bindGlobal<zwlr_screencopy_manager_v1>(
            registry, name, &zwlr_screencopy_manager_v1_interface, globals.screencopyVersion);
    } else if (is == ext_image_copy_capture_manager_v1_interface.name &&
               globals.copyCapture == nullptr) {
        globals.copyCapture = bindGlobal<ext_image_copy_capture_manager_v1>(
            registry, name, &ext_image_copy_capture_manager_v1_interface, 1);
    } else if (is == ext_output_image_capture_source_manager_v1_interface.name &&
               globals.outputSources == nullptr) {
        globals.outputSources = bindGlobal<ext_output_image_capture_source_manager_v1>(
            registry, name, &ext_output_image_capture_source_manager_v1_interface, 1);
    }
}

const wl_registry_listener registryListener = {
    announceGlobal,
    [](void*, wl_registry*, std::uint32_t) {},
};

// Where a copy stands, for either protocol.
struct CopyState {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t format = 0;
    bool formatChosen = false;
    bool constraintsDone = false; // the buffer can be made
    bool rowsFromBottom = false;
    std::uint32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    bool ready = false;
    bool failed = false;

    void offer(std::uint32_t offered) {
        if (!formatChosen && waylandShmFormatReadable(offered)) {
            format = offered;
            formatChosen = true;
        }
    }
};

RgbPicture copiedPicture(const WaylandShmBuffer& buffer, const CopyState& state) {
    const WaylandCopiedBuffer copied = {buffer.bytes(), state.width,  state.height,
                                        state.stride,   state.format, state.rowsFromBottom};
    return waylandPictureAsShown(waylandPictureFromBuffer(copied), state.transform);
}

const ext_image_copy_capture_session_v1_listener sessionListener = {
    [](void* data, ext_image_copy_capture_session_v1*, std::uint32_t width, std::uint32_t height) {
        auto& state = *static_cast<CopyState*>(data);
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
                                   const Output& output, Clock::time_point deadline) {
    CopyState state;
    ext_image_capture_source_v1* source = ext_output_image_capture_source_manager_v1_create_source(
        globals.outputSources, output.output);
    ext_image_copy_capture_session_v1* session =
        ext_image_copy_capture_manager_v1_create_session(globals.copyCapture, source, 0);
    ext_image_copy_capture_session_v1_add_listener(session, &sessionListener, &state);
    RgbPicture picture;
    if (dispatchUntil(display, deadline,
                      [&state] { return state.constraintsDone || state.failed; }) &&
        !state.failed && state.formatChosen) {
        state.stride = state.width * 4;
        WaylandShmBuffer buffer(globals.shm, state.width, state.height, state.stride, state.format);
        if (buffer.valid()) {
            ext_image_copy_capture_frame_v1* frame =
                ext_image_copy_capture_session_v1_create_frame(session);
            ext_image_copy_capture_frame_v1_add_listener(frame, &captureFrameListener, &state);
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
    ext_image_copy_capture_session_v1_destroy(session);
    ext_image_capture_source_v1_destroy(source);
    return picture;
}

// zwlr_screencopy_frame_v1's events before version 3 end with the one buffer event.
struct ScreencopyState {
    CopyState copy;
    std::uint32_t version = 0;
};

const zwlr_screencopy_frame_v1_listener screencopyListener = {
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
       std::uint32_t height, std::uint32_t stride) {
        auto& state = *static_cast<ScreencopyState*>(data);
        if (!state.copy.formatChosen && waylandShmFormatReadable(format)) {
            state.copy.offer(format);
            state.copy.width = static_cast<int>(std::min<std::uint32_t>(width, pictureMaxSide + 1));
            state.copy.height =
                static_cast<int>(std::min<std::uint32_t>(height, pictureMaxSide + 1));
            state.copy.stride = static_cast<int>(std::min<std::uint32_t>(stride, 1u << 30));
        }
        if (state.version < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION)
            state.copy.constraintsDone = true;
    },
    [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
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
RgbPicture copyThroughScreencopy(wl_display* display, const Globals& globals, const Output& output,
                                 Clock::time_point deadline) {
    ScreencopyState state;
    state.version = globals.screencopyVersion;
    // The frame's transform is the output's: screencopy copies the output's buffer as it is.
    state.copy.transform = output.transform;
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
    zwlr_screencopy_frame_v1_destroy(frame);
    return picture;
}

} // namespace

std::vector<WaylandOutputCopy>
waylandCopyOutputs(wl_display* display, std::chrono::milliseconds limit, const std::string& only) {
    std::vector<WaylandOutputCopy> copies;
    if (display == nullptr)
        return copies;
    const Clock::time_point deadline = Clock::now() + limit;
    Globals globals;
    globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(globals.registry, &registryListener, &globals);
    // The first answer brings the globals, the second the outputs' own events.
    if (!roundtrip(display, deadline) || !roundtrip(display, deadline))
        return copies;
    const bool imageCapture = globals.copyCapture != nullptr && globals.outputSources != nullptr;
    bool connected = true;
    for (const auto& output : globals.outputs) {
        if (!only.empty() && output->name != only)
            continue;
        WaylandOutputCopy copy;
        copy.name = output->name;
        if (connected && globals.shm != nullptr && imageCapture) {
            copy.picture = copyThroughImageCapture(display, globals, *output, deadline);
            if (!copy.picture.empty())
                copy.protocol = WaylandCopyProtocol::imageCopyCapture;
        }
        if (connected && globals.shm != nullptr && copy.picture.empty() &&
            globals.screencopy != nullptr) {
            copy.picture = copyThroughScreencopy(display, globals, *output, deadline);
            if (!copy.picture.empty())
                copy.protocol = WaylandCopyProtocol::wlrScreencopy;
        }
        connected = wl_display_get_error(display) == 0;
        copies.push_back(std::move(copy));
    }
    return copies;
}
