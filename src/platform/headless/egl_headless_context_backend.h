// SPDX-License-Identifier: MIT
// The EGL back end with no window system: the EGL display of Mesa's surfaceless platform
// (EGL_PLATFORM_SURFACELESS_MESA), which needs no X server, compositor or GPU, its surfaces
// pbuffers of the run's size. Private to platform/headless.
#pragma once

#include "platform/wgl/device_context.h"

#include <memory>

// nullptr when EGL has no surfaceless platform here.
std::unique_ptr<GlContextBackend> eglHeadlessOpenContextBackend(int width, int height);
