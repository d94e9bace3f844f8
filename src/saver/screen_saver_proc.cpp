// SPDX-License-Identifier: MIT
// The saver window's procedure and the hook for the configuration dialog.
//
// A run, from the library's WM_CREATE to its WM_DESTROY:
//   WM_CREATE (window's thread): load the Settings (and put the run's own over them), snapshot the
//   desktop into ScreenImage, raise
//     renderRunning, start the RenderThread with the window, give it the priority of Priority.
//   RenderThread: take the window's device context, choose its pixel format, make a context
//     current and set the viewport, set up the scene, make ScreenTexture from ScreenImage; then
//     drawFrame and yield while renderRunning is raised, testing it before every frame; then
//     release the device context, make no context current and delete the context.
//   WM_DESTROY (window's thread): write the Settings back, lower renderRunning, wait for the
//     RenderThread (the rest of the start-up, or of a frame for at most RenderEndWait), destroy
//     every piece. A drawing thread that the GL driver holds longer (a compositor that stopped
//     answering keeps its swap) is let go with the pieces it draws, and the process ends
//     without it.
// Both messages, like every other, then go on to DefScreenSaverProc.
#include "capture/capture.h"
#include "explode/piece_list.h"
#include "platform/scrnsave/scrnsave.h"
#include "saver/render_priority.h"
#include "saver/screen_saver.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace {

// How long the end of a run waits for the frame being drawn, in milliseconds.
constexpr DWORD RenderEndWait = 250;

// The run's one RenderThread; null when none was started.
HANDLE renderThread = nullptr;

void startRun(HWND window) {
    loadSettings();
    scrnsaveApplyRunSettings();
    captureDesktop();
    renderRunning.store(true);
    renderState.store(RenderState::starting);
    renderThread = CreateThread(nullptr, 0, RenderThread, window, 0, nullptr);
    SetThreadPriority(renderThread, renderThreadPriority(Settings.Priority));
}

void endRun() {
    saveSettings();
    // The start-up stops itself where it is; a frame the driver holds may never end.
    const DWORD wait = renderState.load() == RenderState::drawing ? RenderEndWait : INFINITE;
    renderRunning.store(false);
    renderState.store(RenderState::stopping);
    if (renderThread != nullptr) {
        const DWORD waited = WaitForSingleObject(renderThread, wait);
        CloseHandle(renderThread);
        renderThread = nullptr;
        if (waited == WAIT_TIMEOUT)
            return;
    }
    pieceList.destroyAll();
    renderState.store(RenderState::ended);
}

} // namespace

LRESULT ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        startRun(window);
    else if (message == WM_DESTROY)
        endRun();
    return DefScreenSaverProc(window, message, wParam, lParam);
}

BOOL RegisterDialogClasses(HINSTANCE) {
    return TRUE;
}
