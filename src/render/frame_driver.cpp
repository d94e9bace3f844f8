// PLACEHOLDER: the frame driver replaces this file; until then a frame is the cleared screen.
#include "render/frame_driver.h"

#include "platform/wgl/wgl.h"

#include <GL/gl.h>

std::uint32_t frameCounter = 0;

void drawFrame(HDC deviceContext) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    frameCounter = frameCounter + 1;
    wglSwapLayerBuffers(deviceContext, WGL_SWAP_MAIN_PLANE);
}
