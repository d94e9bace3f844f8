// SPDX-License-Identifier: MIT
// Implements HeadlessTargetWindow: the first GetDC opens EGL on the surfaceless platform.
#include "platform/headless/headless_target_window.h"

#include "platform/headless/egl_headless_context_backend.h"

HeadlessTargetWindow::HeadlessTargetWindow(int runWidth, int runHeight)
    : width(runWidth), height(runHeight) {}

// Each call opens a new backend and allocates a new context, handed back as a raw pointer that
// this window does not keep.
PlatformDeviceContext* HeadlessTargetWindow::openDeviceContext(std::string* failure) {
    std::unique_ptr<GlContextBackend> backend = eglHeadlessOpenContextBackend(width, height);
    if (backend == nullptr) {
        if (failure != nullptr)
            *failure = "EGL cannot be started on its surfaceless platform (Mesa's "
                       "EGL_MESA_platform_surfaceless), which a headless run draws through";
        return nullptr;
    }
    auto* opened = new PlatformDeviceContext(std::move(backend));
    opened->targetMayVanish = false;
    // The context gets an address, not a copy, so what it points at must outlive the context's use
    // of it.
    opened->resizedTo = &resizedTo;
    opened->width = width;
    opened->height = height;
    return opened;
}

// Works before any device context is opened, since the size is fixed at construction; both
// pointers must be non-null.
bool HeadlessTargetWindow::measure(int* measuredWidth, int* measuredHeight) const {
    *measuredWidth = width;
    *measuredHeight = height;
    return true;
}
