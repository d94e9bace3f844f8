// SPDX-License-Identifier: MIT
// Implements the monitor gate: the last answer is kept for askInterval, and a powered-down
// monitor is asked again when that has passed, the drawing thread sleeping on a condition variable
// that stop wakes.
#include "platform/x11/x11_dpms_gate.h"

#include <utility>

X11DpmsGate::X11DpmsGate(std::function<bool()> query) : monitorOff(std::move(query)) {}

void X11DpmsGate::awaitNextFrame() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopped)
            return;
        const Clock::time_point now = Clock::now();
        if (!asked || now - askedAt >= askInterval) {
            off = monitorOff();
            asked = true;
            askedAt = now;
        }
        if (!off)
            return;
        woken.wait_until(lock, askedAt + askInterval, [this] { return stopped; });
    }
}

void X11DpmsGate::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    woken.notify_all();
}
