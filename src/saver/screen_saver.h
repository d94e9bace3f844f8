// SPDX-License-Identifier: MIT
// The saver's side of a run: the running flag, the state of the run and the RenderThread.
// ScreenSaverProc and RegisterDialogClasses are declared with the library, platform/scrnsave.
#pragma once

#include "common/run_state.h"
#include "platform/threads/threads.h"

// The RenderThread's procedure; its parameter is the saver window (HWND).
DWORD RenderThread(LPVOID window);
