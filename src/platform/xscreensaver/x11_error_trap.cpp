// Implements X11ErrorTrap with a process-wide record of the first error seen under a trap;
// Xlib's error handler is process-wide too, so traps are used on one thread and do not nest.
#include "platform/xscreensaver/x11_error_trap.h"

namespace {

struct TrapRecord {
    bool failed = false;
};

TrapRecord trapRecord;

int recordError(Display*, XErrorEvent*) {
    trapRecord.failed = true;
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* trappedDisplay) : display(trappedDisplay) {
    XSync(display, False);
    trapRecord.failed = false;
    previousHandler = XSetErrorHandler(recordError);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display, False);
    XSetErrorHandler(previousHandler);
}

bool X11ErrorTrap::failed() {
    XSync(display, False);
    return trapRecord.failed;
}
