// SPDX-License-Identifier: MIT
// Implements the Wayland frame gate. The surface is wrapped so that its frame callbacks come on
// the gate's queue; the queue is read through wl_display_prepare_read_queue, as the event loop
// and EGL read theirs, so that whichever thread reads the socket hands the others their events.
#include "platform/wayland/wayland_frame_gate.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Paces the drawing by the compositor's frame callbacks, received on a queue of the gate's own.
// beforeSwap asks for a callback, the swap's commit carries the request, and awaitNextFrame
// dispatches the queue until frameDone sets due. awaitFirstFrameTaken waits once, in the same way,
// for a sync's answer. stop ends a wait in progress and those that follow.
void frameCallbackDone(void* data, wl_callback*, std::uint32_t) {
    static_cast<WaylandFrameGate*>(data)->frameDone();
}

const wl_callback_listener frameListener = {frameCallbackDone};

void firstFrameSyncDone(void* data, wl_callback*, std::uint32_t) {
    static_cast<WaylandFrameGate*>(data)->firstFrameTaken();
}

const wl_callback_listener firstFrameListener = {firstFrameSyncDone};

// Objects created through the wrapper start out on queue, so none of their events can reach
// another queue first. Setting the queue on the proxy itself would redirect its other users'
// events too.
template <typename Proxy> Proxy* onQueue(Proxy* proxy, wl_event_queue* queue) {
    auto* wrapper = static_cast<Proxy*>(wl_proxy_create_wrapper(proxy));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    return wrapper;
}

bool stopped(int stopFd) {
    pollfd readable = {stopFd, POLLIN, 0};
    return poll(&readable, 1, 0) > 0;
}

} // namespace

// The wrappers need queue, and members are initialized in the order the class declares them, so
// queue must be declared before both.
WaylandFrameGate::WaylandFrameGate(wl_display* connection, wl_surface* drawnInto)
    : display(connection), queue(wl_display_create_queue(connection)),
      surface(onQueue(drawnInto, queue)), displayOnQueue(onQueue(connection, queue)),
      stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The queue goes after the callbacks and wrappers, which are attached to it.
WaylandFrameGate::~WaylandFrameGate() {
    if (callback != nullptr)
        wl_callback_destroy(callback);
    if (firstFrameSync != nullptr)
        wl_callback_destroy(firstFrameSync);
    wl_proxy_wrapper_destroy(displayOnQueue);
    wl_proxy_wrapper_destroy(surface);
    wl_event_queue_destroy(queue);
    if (stopFd >= 0)
        close(stopFd);
}

void WaylandFrameGate::frameDone() {
    wl_callback_destroy(callback);
    callback = nullptr;
    due = true;
}

void WaylandFrameGate::firstFrameTaken() {
    wl_callback_destroy(firstFrameSync);
    firstFrameSync = nullptr;
    firstFrameHandled = true;
}

void WaylandFrameGate::beforeSwap() {
    // With a callback still pending, this swap adds no second one, and awaitNextFrame waits for
    // the earlier.
    if (callback != nullptr || stopped(stopFd))
        return;
    due = false;
    callback = wl_surface_frame(surface);
    wl_callback_add_listener(callback, &frameListener, this);
}

// The compositor handles a client's requests in order, so its answer to a sync sent after the
// swap's commit means that it holds the frame.
void WaylandFrameGate::awaitFirstFrameTaken() {
    if (firstFrameAsked || stopped(stopFd))
        return;
    // Set before the wait, so a wait cut short is not repeated.
    firstFrameAsked = true;
    firstFrameSync = wl_display_sync(displayOnQueue);
    wl_callback_add_listener(firstFrameSync, &firstFrameListener, this);
    dispatchUntil(firstFrameHandled);
}

void WaylandFrameGate::awaitNextFrame() {
    if (callback != nullptr)
        dispatchUntil(due);
}

void WaylandFrameGate::dispatchUntil(const bool& flag) {
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {stopFd, POLLIN, 0}};
    while (!flag) {
        while (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0)
                return;
        }
        // The dispatch above may have set the flag; polling now could wait for an event that never
        // comes.
        if (flag) {
            wl_display_cancel_read(display);
            return;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            // Each successful prepare must end in a read or a cancel, or other threads reading
            // this connection would block.
            wl_display_cancel_read(display);
            return;
        }
        if (poll(watched, 2, -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            wl_display_cancel_read(display);
            return;
        }
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            wl_display_cancel_read(display);
            continue;
        }
        // Reading gives up the prepared read even when it fails, so no cancel follows.
        if (wl_display_read_events(display) < 0 ||
            wl_display_dispatch_queue_pending(display, queue) < 0)
            return;
    }
}

void WaylandFrameGate::stop() {
    // Nothing here reads the count back, so stopFd stays readable and later waits end too.
    [[maybe_unused]] const int written = eventfd_write(stopFd, 1);
}
