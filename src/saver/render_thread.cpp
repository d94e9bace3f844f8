// SPDX-License-Identifier: MIT
// The RenderThread: the start-up of the context, the scene, the texture and the wall's display
// lists, then frames back to back until renderRunning is lowered, then the context's teardown.
// It alone draws. A run that begins to stop during the start-up skips what is left of it (the
// builds stop themselves) and goes straight to the teardown.
#include "saver/screen_saver.h"

#include "capture/capture.h"
#include "explode/wall_lists.h"
#include "render/frame_driver.h"
#include "render/pixel_format.h"
#include "render/render_context.h"
#include "render/scene.h"

namespace {

void enterDrawing() {
    RenderState starting = RenderState::starting;
    renderState.compare_exchange_strong(starting, RenderState::drawing);
}

} // namespace

DWORD RenderThread(LPVOID parameter) {
    HWND window = static_cast<HWND>(parameter);
    HDC deviceContext = GetDC(window);
    selectPixelFormat(deviceContext);
    HGLRC context = startRenderContext(window, deviceContext);
    setupScene();
    // Without a current context (the window went before its context could be made current) no
    // texture can be made, and GLU's mipmap builder would crash reading the missing context's
    // version; the picture is dropped instead and the window stays black. GLU's upload cannot be
    // broken off, so a run being stopped drops the picture before it begins.
    if (wglGetCurrentContext() != nullptr && !runIsStopping())
        createScreenTexture();
    else
        releaseScreenImage();
    compileWallLists();
    while (renderRunning.load()) {
        enterDrawing();
        drawFrame(deviceContext);
        Sleep(0);
    }
    endRenderContext(window, deviceContext, context);
    return 0;
}
