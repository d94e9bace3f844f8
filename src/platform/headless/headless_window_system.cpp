// SPDX-License-Identifier: MIT
// Implements the headless back end. The desktop is as large as the run's drawing, set before
// WM_CREATE so that no X display is measured; the wake pipe is the only source of events (the
// frame limit and the end signals write to it).
#include "platform/headless/headless_window_system.h"

#include "platform/headless/headless_target_window.h"
#include "platform/scrnsave/wake_pipe.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

// What the command asks for that only a window system with a screen and input can give.
std::string headlessRefusedOption(const ScrnsaveCommand& command) {
    if (command.run.hostWindowId != 0)
        return "--window-id";
    if (command.run.root)
        return "--root";
    if (command.mode == ScrnsaveMode::preview)
        return "/p";
    if (command.modeGiven && command.mode == ScrnsaveMode::windowed)
        return "--window";
    return std::string();
}

class HeadlessWindowSystem final : public SaverWindowSystem {
  public:
    bool openWindow(const ScrnsaveCommand& command, std::string* error) override {
        const std::string refused = headlessRefusedOption(command);
        if (!refused.empty()) {
            *error = refused + " needs a display; QUORVANE_PLATFORM=headless draws offscreen " +
                     "only (/s or run options alone, with --frames N)";
            return false;
        }
        if (command.run.frameLimit == 0) {
            *error = "QUORVANE_PLATFORM=headless needs --frames N: no input can end its run";
            return false;
        }
        const RunGeometry& geometry = command.run.geometry;
        width = geometry.width != 0 ? geometry.width : kDefaultWidth;
        height = geometry.height != 0 ? geometry.height : kDefaultHeight;
        return true;
    }

    std::optional<int> endedWithoutDrawing() const override { return std::nullopt; }
    bool windowHandedOver() const override { return false; }
    bool handedOverByXScreenSaver() const override { return false; }

    RunWindowHandle runWindow() const override {
        return RunWindowHandle{RunWindowSystem::headless, 0, width, height};
    }

    std::unique_ptr<GlTargetWindow> makeTargetWindow() override {
        return std::make_unique<HeadlessTargetWindow>(width, height);
    }

    // Nothing is ever shown: the frames reach only --screenshot and --y4m.
    void showWindow() override {}

    void runEvents(GlTargetWindow*) override {
        pollfd woken = {scrnsaveWakePipe.readFd, POLLIN, 0};
        while (poll(&woken, 1, -1) < 0 && errno == EINTR) {
        }
        char reason = 0;
        [[maybe_unused]] const ssize_t taken = read(scrnsaveWakePipe.readFd, &reason, 1);
    }

    void hideWindow() override {}
    void closeWindow() override {}
    std::string lostConnection() const override { return std::string(); }

  private:
    int width = 0;
    int height = 0;
};

} // namespace

std::unique_ptr<SaverWindowSystem> headlessOpenWindowSystem() {
    return std::make_unique<HeadlessWindowSystem>();
}
