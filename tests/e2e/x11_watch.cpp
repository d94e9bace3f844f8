// SPDX-License-Identifier: MIT
#include "e2e/x11_watch.h"

#include <X11/Xutil.h>

#include <cstring>
#include <thread>

namespace {

// Errors from windows that come and go while they are looked at are expected.
int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores this value; what counts is that the handler returns at all, since the default
    // one ends the process. The failed call then reports a zero status or a null result, which the
    // code below tests.
    return 0;
}

// The status is tested first because attributes is filled only on success. IsViewable also
// requires every ancestor to be mapped, so a mapped child of an unmapped parent does not pass.
bool viewable(Display* display, Window window, XWindowAttributes* attributes) {
    return XGetWindowAttributes(display, window, attributes) != 0 &&
           attributes->map_state == IsViewable;
}

// Looks at direct children only. XQueryTree lists them bottom to top, so the lowest viewable one
// wins.
Window viewableChild(Display* display, Window parent) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // A child can be destroyed after it was listed; the query then fails and the loop goes on
        // to the next one.
        if (viewable(display, children[i], &attributes))
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The deadline is tested after the probe, so even a zero limit gets one look. With a limit of 5 ms
// and quick probes, looks come at about 0, 2, 4 and 6 ms, and the last one's result is returned
// whatever it is.
template <typename Probe> Window waitFor(std::chrono::milliseconds limit, Probe probe) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const Window found = probe();
        if (found != 0 || std::chrono::steady_clock::now() >= deadline)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

Window waitForDrawable(Display* display, Window parent, std::chrono::milliseconds limit) {
    // The handler is process-wide: it covers all connections and stays installed after the return.
    XSetErrorHandler(ignoreError);
    return waitFor(limit, [&] { return viewableChild(display, parent); });
}

Window waitForFullScreenSaver(Display* display, std::chrono::milliseconds limit) {
    XSetErrorHandler(ignoreError);
    const int screen = DefaultScreen(display);
    // The return type is spelled out because the body returns both a plain 0 and a Window, from
    // which a lambda cannot deduce one type.
    return waitFor(limit, [&]() -> Window {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, RootWindow(display, screen), &root, &up, &children, &count) == 0)
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes{};
            // viewable() must come first, as it fills the attributes read after it. The size must
            // equal that of the whole X screen: with two 640x480 monitors side by side in one
            // 1280x480 screen, a window over one monitor does not match.
            if (viewable(display, children[i], &attributes) && attributes.override_redirect &&
                attributes.width == DisplayWidth(display, screen) &&
                attributes.height == DisplayHeight(display, screen) &&
                viewableChild(display, children[i]) != 0)
                found = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return found;
    });
}

// Compares the whole title, case included, and accepts unmapped windows. It installs no error
// handler, so a window vanishing during the loop reaches whichever handler is set.
Window findTitledWindow(Display* display, const char* title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

Window waitForTitledWindow(Display* display, const char* title, std::chrono::milliseconds limit) {
    XSetErrorHandler(ignoreError);
    return waitFor(limit, [&]() -> Window {
        // Searched afresh on each look, so a window that was recreated under a new id is still
        // found.
        const Window window = findTitledWindow(display, title);
        XWindowAttributes attributes{};
        return window != 0 && viewable(display, window, &attributes) ? window : 0;
    });
}

Window waitForWindowedSaver(Display* display, std::chrono::milliseconds limit) {
    XSetErrorHandler(ignoreError);
    return waitFor(limit, [&]() -> Window {
        const Window window = findTitledWindow(display);
        XWindowAttributes attributes{};
        return window != 0 && viewable(display, window, &attributes) &&
                       viewableChild(display, window) != 0
                   ? window
                   : 0;
    });
}

Window createHostWindow(Display* display, int width, int height) {
    XSetWindowAttributes attributes{};
    // Keeps a window manager from reparenting or moving the window, so it stays a direct child of
    // the root.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 10, 10, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, window);
    // Waits until the server has handled the requests, so another client can use the id as soon as
    // this returns. False leaves queued events in place.
    XSync(display, False);
    return window;
}

std::vector<X11Rectangle> fullScreenSavers(Display* display, int screen) {
    XSetErrorHandler(ignoreError);
    std::vector<X11Rectangle> found;
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, RootWindow(display, screen), &root, &up, &children, &count) == 0)
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // Size is not tested here, so a host from createHostWindow counts too once it has a
        // viewable child.
        if (viewable(display, children[i], &attributes) && attributes.override_redirect &&
            viewableChild(display, children[i]) != 0)
            found.push_back(
                X11Rectangle{attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::vector<X11Rectangle> waitForFullScreenSavers(Display* display, int screen, std::size_t count,
                                                  std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<X11Rectangle> found = fullScreenSavers(display, screen);
        // The match is exact: with count 2, finding 1 or 3 keeps it waiting. After the deadline
        // the result can have another size, so callers must check it.
        if (found.size() == count || std::chrono::steady_clock::now() >= deadline)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

RgbPicture readScreenArea(Display* display, int screen, const X11Rectangle& area) {
    RgbPicture picture;
    // The area must lie inside the screen, or the server answers with an error instead of an
    // image.
    XImage* image = XGetImage(display, RootWindow(display, screen), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = area.width;
    picture.height = area.height;
    // The cast makes the product a size_t; 1024x768 needs 2359296 bytes.
    picture.rgb.resize(static_cast<std::size_t>(area.width) * area.height * 3);
    std::size_t at = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives 0x33, 0x66,
            // 0x99.
            picture.rgb[at++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            picture.rgb[at++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            picture.rgb[at++] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return picture;
}
