// SPDX-License-Identifier: MIT
// Implements DefScreenSaverProc: the library has nothing left to do with the messages the saver
// passes on (input, closing and the end of the loop are handled in the event loop).
#include "platform/scrnsave/scrnsave.h"

LRESULT DefScreenSaverProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
