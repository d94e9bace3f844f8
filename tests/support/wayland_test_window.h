// SPDX-License-Identifier: MIT
// A window of the tests' own on a Wayland compositor: an xdg_toplevel of one grey that records
// the keys, buttons and pointer motion the compositor gives it. Its events are read on a thread
// of its own, so that input a test sends through a tool reaches it while the test waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WaylandTestWindow {
  public:
    // Connects to the compositor at socket and shows the window; shown() waits for it.
    explicit WaylandTestWindow(const std::string& socket);
    ~WaylandTestWindow();
    WaylandTestWindow(const WaylandTestWindow&) = delete;
    WaylandTestWindow& operator=(const WaylandTestWindow&) = delete;

    // Each waits up to limit: for the window's first frame on the screen, for a press of a key
    // that means the keysym in the keyboard's keymap (XKB_KEY_space and the others), for a press
    // of the button (BTN_LEFT and the others), for the pointer within two pixels of (x, y) of
    // the window.
    bool shown(std::chrono::milliseconds limit);
    bool waitForKey(std::uint32_t keysym, std::chrono::milliseconds limit);
    bool waitForButton(std::uint32_t button, std::chrono::milliseconds limit);
    bool waitForPointerAt(double x, double y, std::chrono::milliseconds limit);

    // What the window has been given so far, for a failure's message.
    std::string received();

    struct Connection;

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool mapped = false;
    bool failed = false;
    std::vector<std::uint32_t> keys; // keysyms
    std::vector<std::uint32_t> buttons;
    std::vector<std::pair<double, double>> positions;
    int stopPipe[2] = {-1, -1};
    std::thread reader;

    void run(const std::string& socket);
    template <typename Holds> bool waitFor(std::chrono::milliseconds limit, Holds holds);

    friend struct Connection;
};
