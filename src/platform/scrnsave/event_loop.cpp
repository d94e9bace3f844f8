// Implements the event loop with poll on the X connection and the wake pipe, so that a signal
// or the frame limit ends the run at once, without a timer.
#include "platform/scrnsave/event_loop.h"

#include "platform/scrnsave/wake_pipe.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Pointer motion within this distance of where the pointer was at the start is jitter.
constexpr int kMotionToleranceSquaredPixels = 5 * 5;

struct PointerStart {
    bool known = false;
    int x = 0;
    int y = 0;
};

bool x11EventEndsRun(const XEvent& event, const X11SaverWindow& saver, PointerStart& start) {
    if (saver.hosted)
        return event.type == DestroyNotify && event.xdestroywindow.window == saver.window;
    switch (event.type) {
    case KeyPress:
    case ButtonPress:
        return true;
    case MotionNotify: {
        const int x = event.xmotion.x_root;
        const int y = event.xmotion.y_root;
        if (!start.known) {
            start = PointerStart{true, x, y};
            return false;
        }
        const int dx = x - start.x;
        const int dy = y - start.y;
        return dx * dx + dy * dy > kMotionToleranceSquaredPixels;
    }
    default:
        return false;
    }
}

PointerStart x11PointerNow(Display* display, Window window) {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        return PointerStart{};
    return PointerStart{true, rootX, rootY};
}

} // namespace

void x11RunEventLoop(Display* display, const X11SaverWindow& saver) {
    PointerStart start = saver.hosted ? PointerStart{} : x11PointerNow(display, saver.window);
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0},
                         {scrnsaveWakePipe.readFd, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (x11EventEndsRun(event, saver, start))
                return;
        }
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if ((watched[1].revents & POLLIN) != 0) {
            char reason = 0;
            if (read(scrnsaveWakePipe.readFd, &reason, 1) == 1)
                return;
        }
        if ((watched[0].revents & (POLLHUP | POLLERR)) != 0)
            return;
    }
}
