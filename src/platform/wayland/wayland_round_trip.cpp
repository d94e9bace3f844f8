// SPDX-License-Identifier: MIT
// Implements the bounded round trip with libwayland's read protocol (prepare, poll, read,
// dispatch), polling the connection and the run's wake pipe together.
#include "platform/wayland/wayland_round_trip.h"

#include "platform/scrnsave/wake_pipe.h"

#include <cerrno>
#include <poll.h>

namespace {

void answered(void* data, wl_callback* callback, std::uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener syncListener = {answered};

using Clock = std::chrono::steady_clock;

// Waits for the connection to be readable: answered when it is, else why not. The read has been
// prepared.
WaylandAnswer waitForEvents(wl_display* display, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return WaylandAnswer::silent;
        pollfd waited[2] = {{wl_display_get_fd(display), POLLIN, 0},
                            {scrnsaveWakePipe.readFd, POLLIN, 0}};
        const int ready = poll(waited, scrnsaveWakePipe.readFd >= 0 ? 2 : 1,
                               static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return WaylandAnswer::failed;
        if ((waited[1].revents & POLLIN) != 0)
            return WaylandAnswer::ended;
        if (waited[0].revents != 0)
            return WaylandAnswer::answered;
    }
}

} // namespace

WaylandAnswer waylandRoundTrip(wl_display* display, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &syncListener, &done);
    WaylandAnswer answer = WaylandAnswer::answered;
    while (!done && answer == WaylandAnswer::answered) {
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                answer = WaylandAnswer::failed;
            continue;
        }
        // A compositor that does not read fills the socket only with far more than a sync.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            answer = WaylandAnswer::failed;
            continue;
        }
        answer = waitForEvents(display, deadline);
        if (answer != WaylandAnswer::answered) {
            wl_display_cancel_read(display);
            continue;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            answer = WaylandAnswer::failed;
    }
    // An answer that comes later finds no one waiting: libwayland drops it.
    if (!done)
        wl_callback_destroy(sync);
    return answer;
}
