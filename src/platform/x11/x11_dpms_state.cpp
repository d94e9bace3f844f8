// SPDX-License-Identifier: MIT
// Implements the monitor's state over DPMSInfo. A connection that cannot be opened, or that is
// lost, reads as a monitor that is on: the run's end comes from its own connection.
#include "platform/x11/x11_dpms_state.h"

#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"

#include <X11/Xmd.h>
#include <X11/extensions/dpms.h>

#include <utility>

X11DpmsState::X11DpmsState(std::string displayName) : name(std::move(displayName)) {}

X11DpmsState::~X11DpmsState() {
    if (display != nullptr && !x11ConnectionLost())
        XCloseDisplay(display);
}

bool X11DpmsState::off() {
    if (!opened) {
        opened = true;
        display = x11OpenDisplay(name.c_str());
        int eventBase = 0;
        int errorBase = 0;
        hasDpms = display != nullptr && DPMSQueryExtension(display, &eventBase, &errorBase) &&
                  DPMSCapable(display);
    }
    if (!hasDpms || x11ConnectionLost())
        return false;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    if (!DPMSInfo(display, &level, &enabled))
        return false;
    return enabled && level != DPMSModeOn;
}
