// SPDX-License-Identifier: MIT
// The GL target window of a headless run: no window at all, only its size. Its device context
// draws into a pbuffer of that size through EGL's surfaceless platform.
#pragma once

#include "platform/wgl/gl_target_window.h"

struct HeadlessTargetWindow : GlTargetWindow {
    HeadlessTargetWindow(int width, int height);

    PlatformDeviceContext* openDeviceContext(std::string* failure) override;
    bool measure(int* width, int* height) const override;

    const int width;
    const int height;
};
