// The RenderThread: the start-up of the context, the scene and the texture, then frames back to
// back until renderRunning is lowered, then the context's teardown. It alone draws.
#include "saver/screen_saver.h"

#include "capture/capture.h"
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
    // version; the picture is dropped instead and the window stays black.
    if (wglGetCurrentContext() != nullptr)
        createScreenTexture();
    else
        releaseScreenImage();
    while (renderRunning.load()) {
        enterDrawing();
        drawFrame(deviceContext);
        Sleep(0);
    }
    endRenderContext(window, deviceContext, context);
    return 0;
}
