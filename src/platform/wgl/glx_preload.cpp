// SPDX-License-Identifier: MIT
// The driver preload's helper thread and the hand-over of its connection to the first GetDC.
#include "platform/wgl/glx_preload.h"

#include "platform/wgl/glx_device_context.h"
#include "platform/x11/x11_error_trap.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Preload {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false; // a preload was started and not yet ended
    bool done = false;    // the helper has stored its result
    PlatformDeviceContext* deviceContext = nullptr;
    std::thread helper;
};

// Never destroyed: GetDC may ask for it while the process ends.
Preload& preload() {
    static Preload* const state = new Preload;
    return *state;
}

void loadDriver() {
    PlatformDeviceContext* deviceContext = nullptr;
    if (Display* display = x11OpenDisplay(std::getenv("DISPLAY"))) {
        deviceContext = new PlatformDeviceContext;
        deviceContext->display = display;
        glxReadConfigs(deviceContext);
    }
    Preload& state = preload();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.deviceContext = deviceContext;
    state.done = true;
    state.finished.notify_all();
}

} // namespace

GlxPreload::GlxPreload() {
    Preload& state = preload();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.running)
        return;
    try {
        state.helper = std::thread(loadDriver);
    } catch (const std::system_error&) {
        return; // no thread to be had: the first GetDC loads the driver itself
    }
    state.running = true;
    state.done = false;
}

GlxPreload::~GlxPreload() {
    Preload& state = preload();
    if (state.helper.joinable())
        state.helper.join();
    PlatformDeviceContext* unused = nullptr;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        unused = state.deviceContext;
        state.deviceContext = nullptr;
        state.running = false;
        state.done = false;
    }
    glxDestroyDeviceContext(unused);
}

PlatformDeviceContext* glxTakePreloadedDeviceContext(const std::string& displayName) {
    Preload& state = preload();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (!state.running)
        return nullptr;
    state.finished.wait(lock, [&state] { return state.done; });
    PlatformDeviceContext* deviceContext = state.deviceContext;
    if (deviceContext == nullptr || displayName != DisplayString(deviceContext->display))
        return nullptr;
    state.deviceContext = nullptr;
    return deviceContext;
}
