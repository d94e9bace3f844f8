// SPDX-License-Identifier: MIT
// Context start-up and teardown of a run. Failures are silent: without a current context the
// OpenGL calls of the run do nothing and the window stays black.
#include "render/render_context.h"

#include <GL/gl.h>

HGLRC startRenderContext(HWND window, HDC deviceContext) {
    HGLRC context = wglCreateContext(deviceContext);
    RECT client{};
    GetClientRect(window, &client);
    wglMakeCurrent(deviceContext, context);
    glViewport(client.left, client.top, client.right - client.left, client.bottom - client.top);
    return context;
}

void endRenderContext(HWND window, HDC deviceContext, HGLRC context) {
    ReleaseDC(window, deviceContext);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}
