// SPDX-License-Identifier: MIT
// A compositor of the tests' own that offers what a copy through ext-image-copy-capture-v1 needs
// and nothing more: wl_shm, one output named STAND-IN-1, the output capture sources and the copy
// manager. Each capture fills the client's buffer with a known picture, in the wl_shm format and
// under the output transform it was given, as a compositor whose output is turned would. Without
// the copy manager and the capture sources it stands for a compositor that copies nothing, as
// KDE's KWin. It counts the registries its clients ask for. It runs on a thread of its own, on a
// socket in a folder of its own.
#pragma once

#include "support/root_picture.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct wl_display;
struct RegistryCounter;

class ExtCaptureCompositor {
  public:
    struct Output {
        int width; // of the buffer, in its own coordinates
        int height;
        std::uint32_t format;    // the one wl_shm format offered: XRGB8888, XBGR2101010
        std::uint32_t transform; // a wl_output transform
        std::function<Rgb(int x, int y)> bufferColourAt;
        bool offersCopy = true; // false: wl_shm and the output only
    };

    explicit ExtCaptureCompositor(Output output);
    ~ExtCaptureCompositor();
    ExtCaptureCompositor(const ExtCaptureCompositor&) = delete;
    ExtCaptureCompositor& operator=(const ExtCaptureCompositor&) = delete;

    bool started() const { return display != nullptr; }
    // The socket's path, for wl_display_connect.
    const std::string& socket() const { return socketPath; }
    // The wl_registry objects that the clients have asked for so far.
    int registriesMade() const;

    const Output output;

  private:
    TempFolder folder;
    std::string socketPath;
    wl_display* display = nullptr;
    std::unique_ptr<RegistryCounter> registries;
    std::thread loop;
};
