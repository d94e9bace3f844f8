// SPDX-License-Identifier: MIT
// The frame gate of a full-screen X11 run: while the monitor is powered down (DPMS standby,
// suspend or off, as `xset dpms force off` sets it) the run draws nothing, and it draws again once
// the monitor is on. The monitor's state is asked at most a few times a second, also while
// frames are drawn, and the wait between two asks sleeps.
#pragma once

#include "platform/wgl/frame_gate.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class X11DpmsGate final : public FrameGate {
  public:
    // How often the monitor's state is asked at most.
    static constexpr std::chrono::milliseconds askInterval{250};

    // monitorOff answers whether the monitor is powered down; it is called on the drawing thread.
    explicit X11DpmsGate(std::function<bool()> monitorOff);

    void beforeSwap() override {}
    void awaitNextFrame() override;
    void stop() override;

  private:
    using Clock = std::chrono::steady_clock;

    const std::function<bool()> monitorOff;
    std::mutex mutex;
    std::condition_variable woken;
    bool stopped = false;
    bool asked = false;
    bool off = false;
    Clock::time_point askedAt;
};
