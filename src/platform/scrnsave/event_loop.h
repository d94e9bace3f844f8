// The event loop of a run: waits for what ends it.
#pragma once

#include "platform/scrnsave/x11_saver_window.h"

// In a window of the saver's own a key, a button or pointer motion of more than a few pixels
// ends the run; in a hosted window only the window's destruction does. A signal or the frame
// limit (bytes on the wake pipe) ends either.
void x11RunEventLoop(Display* display, const X11SaverWindow& saver);
