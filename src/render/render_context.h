// SPDX-License-Identifier: MIT
// The RenderThread's OpenGL context: made current on the saver window's device context with
// the viewport on the client area at the start of a run, released and deleted at its end.
#pragma once

#include "platform/wgl/wgl.h"

// Creates the context, makes it current on the calling thread and sets the viewport to the
// window's client rectangle. The pixel format must be set; nullptr when no context can be had.
HGLRC startRenderContext(HWND window, HDC deviceContext);

// Releases the device context, makes no context current and deletes the context, in that order.
void endRenderContext(HWND window, HDC deviceContext, HGLRC context);
