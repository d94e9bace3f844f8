// The saver's side of a run: the running flag, the state of the run and the RenderThread.
// ScreenSaverProc and RegisterDialogClasses are declared with the library, platform/scrnsave.
#pragma once

#include "platform/threads/threads.h"

#include <atomic>

// Raised by WM_CREATE before the RenderThread starts, lowered by WM_DESTROY; the RenderThread
// draws frames while it is raised.
extern std::atomic<bool> renderRunning;

enum class RenderState { idle, starting, drawing, stopping, ended };

// Where the run is; written by the window's thread and, entering drawing, by the RenderThread.
extern std::atomic<RenderState> renderState;

// The RenderThread's procedure; its parameter is the saver window (HWND).
DWORD RenderThread(LPVOID window);
