// SPDX-License-Identifier: MIT
// desktopStretchPicture: the choice of the picture, then one grab of the root window (all of it,
// or the run's monitor),
// through a shared-memory segment when the server offers MIT-SHM and can attach it, else with one
// XGetImage, and the area-average stretch into the BGR rows of the snapshot.
#include "host/desktop/area_average.h"
#include "host/desktop/desktop_picture.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_image_order.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace {

// The root window's picture as the server sent it, held until the stretch has read it.
struct RootImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment = {};
    bool shared = false;
    Display* display = nullptr;

    RootImage() = default;
    RootImage(const RootImage&) = delete;
    RootImage& operator=(const RootImage&) = delete;
    ~RootImage() {
        if (shared) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image != nullptr)
            XDestroyImage(image);
        if (segment.shmaddr != nullptr)
            shmdt(segment.shmaddr);
    }
};

// The part of the root window that a grab takes.
struct RootArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool grabShared(Display* display, Window root, const RootArea& area, RootImage& grab) {
    const int width = area.width;
    const int height = area.height;
    if (!XShmQueryExtension(display))
        return false;
    const int screen = DefaultScreen(display);
    grab.display = display;
    grab.image =
        XShmCreateImage(display, DefaultVisual(display, screen),
                        static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                        &grab.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (grab.image == nullptr)
        return false;
    const std::size_t bytes =
        static_cast<std::size_t>(grab.image->bytes_per_line) * static_cast<std::size_t>(height);
    grab.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (grab.segment.shmid < 0)
        return false;
    void* address = shmat(grab.segment.shmid, nullptr, 0);
    // The segment goes as soon as both sides have let go of it, even if this process dies.
    shmctl(grab.segment.shmid, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1))
        return false;
    grab.segment.shmaddr = static_cast<char*>(address);
    grab.image->data = grab.segment.shmaddr;
    grab.segment.readOnly = False;
    X11ErrorTrap trap(display);
    if (!XShmAttach(display, &grab.segment) || trap.check() != 0)
        return false;
    grab.shared = true;
    return XShmGetImage(display, root, grab.image, area.x, area.y, AllPlanes) && trap.check() == 0;
}

bool grabPlain(Display* display, Window root, const RootArea& area, RootImage& grab) {
    X11ErrorTrap trap(display);
    grab.image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                           static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    return grab.image != nullptr && trap.check() == 0;
}

// The shift of an 8-bit channel mask, or -1 when the mask is not 8 bits on a byte boundary.
int byteShift(unsigned long mask) {
    for (int shift = 0; shift <= 24; shift += 8)
        if (mask == (0xFFul << shift))
            return shift;
    return -1;
}

// The channel's bits of pixel, scaled to 0 to 255.
std::uint32_t channelByte(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255ul + maximum / 2) / maximum);
}

// Any other layout of the server's pixels, read one by one into 0x00RRGGBB.
std::vector<std::uint32_t> repack(XImage* image) {
    std::vector<std::uint32_t> packed(static_cast<std::size_t>(image->width) *
                                      static_cast<std::size_t>(image->height));
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            packed[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                   static_cast<std::size_t>(x)] = channelByte(pixel, image->red_mask) << 16 |
                                                  channelByte(pixel, image->green_mask) << 8 |
                                                  channelByte(pixel, image->blue_mask);
        }
    return packed;
}

void stretchImage(XImage* image, std::int32_t width, std::int32_t height, std::uint8_t* pixels) {
    const int redShift = byteShift(image->red_mask);
    const int greenShift = byteShift(image->green_mask);
    const int blueShift = byteShift(image->blue_mask);
    if (image->bits_per_pixel == 32 && x11ImageInHostOrder(image) && redShift >= 0 &&
        greenShift >= 0 && blueShift >= 0 && image->bytes_per_line % 4 == 0) {
        const PackedPixels source = {reinterpret_cast<const std::uint32_t*>(image->data),
                                     image->width,
                                     image->height,
                                     static_cast<std::size_t>(image->bytes_per_line) / 4,
                                     redShift,
                                     greenShift,
                                     blueShift};
        areaAverageStretch(source, width, height, pixels);
        return;
    }
    const std::vector<std::uint32_t> packed = repack(image);
    const PackedPixels source = {packed.data(),
                                 image->width,
                                 image->height,
                                 static_cast<std::size_t>(image->width),
                                 16,
                                 8,
                                 0};
    areaAverageStretch(source, width, height, pixels);
}

// The area of the screen, grabbed with one request and stretched into pixels; false when it
// cannot be had or is all of one colour.
bool x11GrabAndStretch(Display* display, Window root, const RootArea& area, std::int32_t width,
                       std::int32_t height, std::uint8_t* pixels) {
    {
        RootImage grab;
        if (grabShared(display, root, area, grab)) {
            if (x11ImageUniform(grab.image))
                return false;
            stretchImage(grab.image, width, height, pixels);
            return true;
        }
    }
    RootImage grab;
    if (!grabPlain(display, root, area, grab) || x11ImageUniform(grab.image))
        return false;
    stretchImage(grab.image, width, height, pixels);
    return true;
}

} // namespace

bool desktopStretchPicture(const DesktopRunWindow& run, std::int32_t width, std::int32_t height,
                           std::uint8_t* pixels) {
    X11Connection connection;
    Display* display = connection.display;
    if (display == nullptr)
        return false;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const RootArea area = run.width > 0 ? RootArea{run.left, run.top, run.width, run.height}
                                        : RootArea{0, 0, DisplayWidth(display, screen),
                                                   DisplayHeight(display, screen)};
    const DesktopPicture choice = x11ChooseDesktopPicture(display, run, area.width, area.height);
    if (!choice.grabScreen || !x11GrabAndStretch(display, root, area, width, height, pixels))
        stretchChosenPicture(choice, area.width, area.height, width, height, pixels);
    return true;
}
