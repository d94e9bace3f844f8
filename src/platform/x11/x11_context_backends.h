// SPDX-License-Identifier: MIT
// The GL context back ends that a device context on X11 can have, each taking the drawing
// thread's own connection (closed with the back end). Private to platform/x11.
#pragma once

#include "platform/wgl/device_context.h"

#include <X11/Xlib.h>

#include <memory>

std::unique_ptr<GlContextBackend> glxOpenContextBackend(Display* display);
// nullptr, with display closed, when EGL cannot be started on the display.
std::unique_ptr<GlContextBackend> eglX11OpenContextBackend(Display* display);
