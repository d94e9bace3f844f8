// SPDX-License-Identifier: MIT
// The driver preload's helper thread and the hand-over of its device context to the first GetDC.
#include "platform/wgl/gl_preload.h"

#include "platform/wgl/device_context.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Preload {
    std::mutex mutex;
    std::condition_variable finished;
    bool running = false; // a preload was started and not yet ended
    bool done = false;    // the helper has stored its result
    bool leftBehind = false; // the helper stopped inside the driver for good
    std::string display;
    PlatformDeviceContext* deviceContext = nullptr;
    std::thread helper;
};

// Never destroyed: GetDC may ask for it while the process ends.
Preload& preload() {
    static Preload* const state = new Preload;
    return *state;
}

void loadDriver(const std::function<PlatformDeviceContext*()>& open) {
    PlatformDeviceContext* deviceContext = open();
    Preload& state = preload();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.deviceContext = deviceContext;
    state.done = true;
    state.finished.notify_all();
}

} // namespace

GlPreload::GlPreload(std::string display, std::function<PlatformDeviceContext*()> open) {
    Preload& state = preload();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.running)
        return;
    try {
        state.helper = std::thread(loadDriver, std::move(open));
    } catch (const std::system_error&) {
        return; // no thread to be had: the first GetDC loads the driver itself
    }
    state.display = std::move(display);
    state.running = true;
    state.done = false;
}

GlPreload::~GlPreload() {
    Preload& state = preload();
    bool leftBehind = false;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        leftBehind = state.leftBehind;
    }
    if (leftBehind)
        state.helper.detach();
    else if (state.helper.joinable())
        state.helper.join();
    PlatformDeviceContext* unused = nullptr;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        unused = state.deviceContext;
        state.deviceContext = nullptr;
        state.running = false;
        state.done = false;
        state.leftBehind = false;
    }
    delete unused;
}

void glPreloadLeftBehind() {
    Preload& state = preload();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.deviceContext = nullptr;
    state.done = true;
    state.leftBehind = true;
    state.finished.notify_all();
}

PlatformDeviceContext* glTakePreloadedDeviceContext(const std::string& display) {
    Preload& state = preload();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (!state.running || display != state.display)
        return nullptr;
    state.finished.wait(lock, [&state] { return state.done; });
    PlatformDeviceContext* deviceContext = state.deviceContext;
    state.deviceContext = nullptr;
    const bool leftBehind = state.leftBehind;
    lock.unlock();
    // A helper that has stored its result has nothing left to do: it is joined here, so that a
    // run whose end lets its drawing thread go leaves no finished thread unjoined.
    if (!leftBehind && state.helper.joinable())
        state.helper.join();
    return deviceContext;
}
