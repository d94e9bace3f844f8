// SPDX-License-Identifier: MIT
// Implements the event loop with poll on the Wayland connection and the wake pipe. The drawing
// thread's EGL reads the same connection for its own queue: events are read only through
// wl_display_prepare_read, so that whichever thread reads hands the other its events.
#include "platform/wayland/wayland_event_loop.h"

#include "platform/scrnsave/wake_pipe.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool waylandRunEventLoop(WaylandSaverSurface& saver) {
    wl_display* display = saver.connection->display;
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0},
                         {scrnsaveWakePipe.readFd, POLLIN, 0}};
    for (;;) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        if (waylandSaverSurfaceEnded(saver)) {
            wl_display_cancel_read(display);
            return true;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        if (poll(watched, 2, -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return false;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            wl_display_cancel_read(display);
            char reason = 0;
            if (read(scrnsaveWakePipe.readFd, &reason, 1) == 1)
                return true;
            continue;
        }
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
                return false;
            continue;
        }
        wl_display_cancel_read(display);
    }
}
