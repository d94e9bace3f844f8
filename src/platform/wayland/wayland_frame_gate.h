// SPDX-License-Identifier: MIT
// The frame gate of a Wayland surface: each swap asks for the surface's frame callback, and the
// next frame is drawn once the compositor sends it, at most one per refresh of the output. While
// none comes (the output off, the surface covered, the compositor busy) the drawing thread sleeps
// in poll until the callback, the compositor's end or the gate's stop.
#pragma once

#include "platform/wgl/frame_gate.h"


struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_surface;

class WaylandFrameGate final : public FrameGate {
  public:
    // On the thread that owns surface, before the drawing starts. The callbacks come on a queue
    // of the gate's own, read by the drawing thread beside EGL's and the event loop's.
    WaylandFrameGate(wl_display* display, wl_surface* surface);
    ~WaylandFrameGate() override;
    WaylandFrameGate(const WaylandFrameGate&) = delete;
    WaylandFrameGate& operator=(const WaylandFrameGate&) = delete;

    void beforeSwap() override;
    void awaitFirstFrameTaken() override;
    void awaitNextFrame() override;
    void stop() override;

    // For the callbacks' listeners.
    void frameDone();
    void firstFrameTaken();

  private:
    wl_display* const display;
    wl_event_queue* const queue;
    wl_surface* const surface; // a wrapper of the run's surface that sends on queue
    wl_display* const displayOnQueue; // a wrapper of the connection that sends on queue
    const int stopFd;          // an eventfd, readable once stopped
    wl_callback* callback = nullptr;
    bool due = false; // the compositor asked for the next frame
    wl_callback* firstFrameSync = nullptr;
    bool firstFrameAsked = false;
    bool firstFrameHandled = false; // the compositor has answered a sync sent after the first swap

    // Reads the connection until flag is set, the gate is stopped or the connection fails.
    void dispatchUntil(const bool& flag);
};
