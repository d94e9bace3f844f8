// Asks the X server for a window's attributes, trapping the BadWindow error that a window id
// of no window raises, so that it cannot end the program.
#include "platform/dialogs/x11_window.h"

#include <X11/Xlib.h>

namespace {
bool x11ErrorSeen = false;

int recordX11Error(Display*, XErrorEvent*) {
    x11ErrorSeen = true;
    return 0;
}
} // namespace

bool x11WindowExists(void* display, unsigned long windowId) {
    auto* x11Display = static_cast<Display*>(display);
    if (x11Display == nullptr || windowId == 0) {
        return false;
    }
    XSync(x11Display, False);
    x11ErrorSeen = false;
    const auto previousHandler = XSetErrorHandler(recordX11Error);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(x11Display, windowId, &attributes);
    XSync(x11Display, False);
    XSetErrorHandler(previousHandler);
    return found != 0 && !x11ErrorSeen;
}
