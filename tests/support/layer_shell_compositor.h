// SPDX-License-Identifier: MIT
// A compositor of the tests' own that offers what a full-screen saver run needs and nothing more:
// wl_compositor, wl_shm, a seat with a keyboard, named outputs side by side (their places given
// by xdg-output) and wlr layer-shell, whose layer surfaces it configures to their output's size.
// A test can send closed to an output's layer surfaces, take an output's global away and withhold
// the frame callbacks, as an output that is off or covered does, which headless sway cannot,
// press a key, and see what each output's layer surfaces have drawn (the last picture too) and
// whether their client has destroyed them. It runs on a thread of its own, on a socket in a
// runtime folder of its own.
#pragma once

#include "host/desktop/picture.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// The compositor's objects, touched only on its thread.
struct LayerShellCompositorState;

class LayerShellCompositor {
  public:
    struct OutputSize {
        int width;
        int height;
        // Answers a layer surface on the output with closed instead of its first configure, as
        // a compositor does for an output that is going away.
        bool closesAtOnce = false;
    };

    // What has happened to the layer surfaces on one output so far.
    struct Layers {
        int made = 0; // layer surfaces made on the output
        // Of those, destroyed by their client's request. libwayland-server drops what it has not
        // read from a client that has hung up: a request sent just before the client's exit
        // may go unseen.
        int destroyed = 0;
        int frames = 0;   // buffers of the output's size committed to their surfaces
        int pictures = 0; // of those, buffers whose pixels are not all of one colour
        pid_t client = 0; // the process that made the last of them
    };

    // The outputs in the order they are announced, named STAND-IN-1, STAND-IN-2, ..., each
    // placed right of the one before, their tops level.
    explicit LayerShellCompositor(const std::vector<OutputSize>& outputs);
    ~LayerShellCompositor();
    LayerShellCompositor(const LayerShellCompositor&) = delete;
    LayerShellCompositor& operator=(const LayerShellCompositor&) = delete;

    bool started() const { return loop.joinable(); }
    // What a client of this compositor needs set (XDG_RUNTIME_DIR, WAYLAND_DISPLAY) and removed
    // (DISPLAY, and DBUS_SESSION_BUS_ADDRESS: a client's session bus is looked for in the runtime
    // folder, where there is none), in the form of SaverProcess's environment.
    std::map<std::string, std::optional<std::string>> clientEnvironment() const;

    Layers layersOn(std::size_t output) const;
    // The last buffer of the output's size with a picture in it that a layer surface on the
    // output committed; empty before one.
    RgbPicture lastPictureOn(std::size_t output) const;
    // Waits up to limit for holds to be true of the output's layers; whether it came true.
    bool waitForLayers(std::size_t output, const std::function<bool(const Layers&)>& holds,
                       std::chrono::milliseconds limit) const;

    // Each is done, and sent to the clients, when it returns.
    // Sends closed to the output's layer surfaces that are still there.
    void closeLayerSurfaces(std::size_t output);
    // Removes the output's global: every client is sent wl_registry.global_remove for it.
    void removeOutput(std::size_t output);
    // Whether frame callbacks are answered (at about 60 Hz, the default) or held until they are
    // answered again.
    void answerFrameCallbacks(bool answer);
    // Presses and releases a key on every client's keyboard.
    void pressKey();

  private:
    TempFolder runtime;
    std::string socketPath;
    std::unique_ptr<LayerShellCompositorState> state;
    std::thread loop;

    // Runs task on the compositor's thread, flushes what it sent and returns once that is done.
    void onLoop(std::function<void(LayerShellCompositorState&)> task);
};
