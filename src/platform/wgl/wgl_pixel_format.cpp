// SPDX-License-Identifier: MIT
// Implements DescribePixelFormat, ChoosePixelFormat and SetPixelFormat over the formats that the
// device context's GL back end described, in its order (format 1 is the first). The
// descriptions' fields mean what they mean in Win32, whichever back end filled them.
#include "platform/wgl/device_context.h"
#include "platform/wgl/wgl.h"
#include "platform/wgl/wgl_failure.h"

#include <string>

int DescribePixelFormat(HDC deviceContext, int index, UINT bytes,
                        PIXELFORMATDESCRIPTOR* description) {
    if (deviceContext == nullptr || index < 1 ||
        static_cast<std::size_t>(index) > deviceContext->descriptions.size())
        return 0;
    if (description != nullptr && bytes >= sizeof(PIXELFORMATDESCRIPTOR))
        *description = deviceContext->descriptions[static_cast<std::size_t>(index - 1)];
    return static_cast<int>(deviceContext->descriptions.size());
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* description) {
    if (deviceContext == nullptr || description == nullptr)
        return 0;
    return deviceContext->backend->chooseFormat(*description);
}

BOOL SetPixelFormat(HDC deviceContext, int index, const PIXELFORMATDESCRIPTOR*) {
    if (deviceContext == nullptr)
        return FALSE;
    if (index < 1 || static_cast<std::size_t>(index) > deviceContext->descriptions.size()) {
        if (!deviceContext->backend->windowSystemGone())
            wglTellFailure("the display offers no OpenGL pixel format for the window");
        return FALSE;
    }
    if (deviceContext->formatIndex != 0)
        return deviceContext->formatIndex == index ? TRUE : FALSE;
    if (!deviceContext->backend->setFormat(index, deviceContext->width, deviceContext->height)) {
        // A window that went meanwhile, or its whole window system, ends the run by itself.
        int width = 0;
        int height = 0;
        if (!deviceContext->backend->windowSystemGone() &&
            deviceContext->backend->targetSize(&width, &height))
            wglTellFailure("pixel format " + std::to_string(index) +
                           " could not be set on the window");
        return FALSE;
    }
    deviceContext->formatIndex = index;
    return TRUE;
}
