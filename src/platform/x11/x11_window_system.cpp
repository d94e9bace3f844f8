// SPDX-License-Identifier: MIT
// Implements the X11 back end over the saver's X windows (x11_saver_window.h) and the event
// loop (x11_event_loop.h). The driver preload starts as soon as the display is open.
#include "platform/x11/x11_window_system.h"

#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/wake_pipe.h"
#include "platform/x11/x11_event_loop.h"
#include "platform/x11/x11_saver_window.h"
#include "platform/wgl/gl_preload.h"
#include "platform/x11/x11_target_window.h"
#include "platform/x11/x11_connection_loss.h"
#include "platform/x11/x11_error_trap.h"

#include <cstdlib>

namespace {

// Under a Wayland session without XWayland there is no DISPLAY to name.
std::string x11NoDisplayMessage(const char* name) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((name == nullptr || *name == '\0') && wayland != nullptr && *wayland != '\0')
        return "DISPLAY is not set: the saver needs an X server; under Wayland, run it in "
               "XWayland";
    return "cannot open the X display " + posixQuoted(name != nullptr ? name : "") +
           "; is DISPLAY set and the X server running?";
}

class X11WindowSystem final : public SaverWindowSystem {
  public:
    // A lost connection on any thread ends the run as input would; the preload's helper, met by
    // it inside the driver's start, is left there.
    explicit X11WindowSystem(Display* opened)
        : display(opened), displayName(DisplayString(opened)),
          preload(displayName, [name = displayName] {
              const X11LeftBehindOnLoss leftBehind(glPreloadLeftBehind);
              return x11OpenDeviceContext(name);
          }) {
        x11OnConnectionLost(scrnsaveEndRun);
    }

    // A lost connection is left as it is, as every call on it could overrun the output buffer
    // that Xlib can no longer empty.
    ~X11WindowSystem() override {
        x11OnConnectionLost(nullptr);
        if (!x11ConnectionLost())
            XCloseDisplay(display);
    }

    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool openWindow(const ScrnsaveCommand& command, std::string* error) override {
        return x11OpenSaverWindow(display, command, &saver, error);
    }

    std::optional<int> endedWithoutDrawing() const override { return std::nullopt; }
    bool windowHandedOver() const override { return saver.hosted; }
    bool handedOverByXScreenSaver() const override { return saver.xscreensaverHost; }
    RunWindowHandle runWindow() const override {
        return RunWindowHandle{RunWindowSystem::x11, saver.window, 0, 0};
    }

    std::unique_ptr<GlTargetWindow> makeTargetWindow() override {
        auto target = std::make_unique<X11TargetWindow>(displayName, saver.window, saver.hosted);
        // The drawing thread's own connection must find the window made on this one.
        if (!x11ConnectionLost())
            XSync(display, False);
        return target;
    }

    void showWindow() override { x11ShowSaverWindow(display, saver); }

    void runEvents(GlTargetWindow* target) override {
        x11RunEventLoop(display, saver, [target](int width, int height) {
            glTargetWindowResized(target, width, height);
        });
    }

    void hideWindow() override {
        if (!x11ConnectionLost())
            x11HideSaverWindow(display, saver);
    }

    void closeWindow() override {
        if (!x11ConnectionLost())
            x11CloseSaverWindow(display, saver);
    }

    std::string lostConnection() const override {
        return x11ConnectionLost() ? "the connection to the X server " + displayName +
                                         " was lost; the run has ended"
                                   : std::string();
    }

  private:
    Display* const display;
    const std::string displayName;
    X11SaverWindow saver;
    // Declared after the display: the helper is waited for before the display closes.
    const GlPreload preload;
};

} // namespace

std::unique_ptr<SaverWindowSystem> x11OpenWindowSystem(std::string* error) {
    const char* name = std::getenv("DISPLAY");
    Display* display = x11OpenDisplay(name);
    if (display == nullptr) {
        *error = x11NoDisplayMessage(name);
        return nullptr;
    }
    return std::make_unique<X11WindowSystem>(display);
}
