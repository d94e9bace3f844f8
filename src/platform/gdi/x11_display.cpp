// X11Connection and X11ErrorTrap.
#include "platform/gdi/x11_display.h"

#include <atomic>
#include <cstdlib>

namespace {

// Xlib's error handler is process-wide and receives no user pointer, so traps count into this one
// atomic, which each new trap resets to zero.
std::atomic<int> trappedErrors{0};

int countError(Display*, XErrorEvent*) {
    trappedErrors.fetch_add(1);
    return 0;
}

} // namespace

X11Connection::X11Connection() {
    const char* name = std::getenv("DISPLAY");
    display = name != nullptr && *name != '\0' ? XOpenDisplay(name) : nullptr;
}

X11Connection::~X11Connection() {
    if (display != nullptr)
        XCloseDisplay(display);
}

X11ErrorTrap::X11ErrorTrap(Display* trappedDisplay) : display(trappedDisplay) {
    // Errors of earlier requests must reach the previous handler, not this trap's count.
    XSync(display, False);
    trappedErrors.store(0);
    previousHandler = XSetErrorHandler(countError);
}

X11ErrorTrap::~X11ErrorTrap() {
    // Late errors are still counted here before the previous handler returns.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
}

bool X11ErrorTrap::failed() {
    XSync(display, False);
    return trappedErrors.load() != 0;
}
