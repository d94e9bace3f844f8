// SPDX-License-Identifier: MIT
// Implements the event loop with poll on the X connection and the wake pipe, so that a signal
// or the frame limit ends the run at once. Only a full-screen run that lacks its grabs wakes on
// a timer, to try them again.
#include "platform/x11/x11_event_loop.h"

#include "platform/scrnsave/wake_pipe.h"
#include "platform/x11/x11_connection_loss.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Pointer motion within this distance of where the pointer was at the start is jitter.
constexpr int kMotionToleranceSquaredPixels = 5 * 5;
// How often a full-screen run without its grabs tries them again.
constexpr int kGrabRetryMilliseconds = 100;
constexpr int kNoTimeout = -1;

bool x11WindowedEventEndsRun(const XEvent& event, const X11SaverWindow& saver) {
    switch (event.type) {
    case KeyPress: {
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        return symbol == XK_Escape || symbol == XK_q;
    }
    case ClientMessage:
        return event.xclient.format == 32 &&
               static_cast<Atom>(event.xclient.data.l[0]) == saver.deleteWindow;
    case DestroyNotify:
        return event.xdestroywindow.window == saver.window;
    default:
        return false;
    }
}

struct PointerStart {
    bool known = false;
    int x = 0;
    int y = 0;
};

bool x11EventEndsRun(const XEvent& event, const X11SaverWindow& saver, PointerStart& start) {
    if (saver.hosted)
        return event.type == DestroyNotify && event.xdestroywindow.window == saver.window;
    if (saver.windowed)
        return x11WindowedEventEndsRun(event, saver);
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

bool x11RunEventLoop(Display* display, X11SaverWindow& saver,
                     const std::function<void(int width, int height)>& resized) {
    PointerStart start = saver.hosted ? PointerStart{} : x11PointerNow(display, saver.window);
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0},
                         {scrnsaveWakePipe.readFd, POLLIN, 0}};
    const bool takesInput = !saver.hosted && !saver.windowed && saver.takesInput;
    for (;;) {
        if (x11ConnectionLost())
            return false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == saver.window)
                resized(event.xconfigure.width, event.xconfigure.height);
            if (x11EventEndsRun(event, saver, start))
                return true;
        }
        const bool grabsMissing = takesInput && !(saver.keyboardGrabbed && saver.pointerGrabbed);
        if (grabsMissing && x11TakeSaverGrabs(display, saver)) {
            // Motion is measured from where the pointer is once the saver holds it.
            start = x11PointerNow(display, saver.window);
            continue;
        }
        const int timeout = grabsMissing ? kGrabRetryMilliseconds : kNoTimeout;
        if (poll(watched, 2, timeout) < 0 && errno != EINTR)
            return false;
        if ((watched[1].revents & POLLIN) != 0) {
            char reason = 0;
            if (read(scrnsaveWakePipe.readFd, &reason, 1) == 1)
                return false;
        }
        if ((watched[0].revents & (POLLHUP | POLLERR)) != 0)
            return false;
    }
}
