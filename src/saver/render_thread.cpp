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
    createScreenTexture();
    while (renderRunning.load()) {
        enterDrawing();
        drawFrame(deviceContext);
        Sleep(0);
    }
    endRenderContext(window, deviceContext, context);
    return 0;
}
