// SPDX-License-Identifier: MIT
#include "support/wayland_test_window.h"

#include <wayland-client.h>
#include <xdg-shell-client-protocol.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

// The window's objects, all used on the reading thread only.
struct WaylandTestWindow::Connection {
    // Set by run() before any listener is added, since the recorders below lock the mutex through
    // it.
    WaylandTestWindow* window = nullptr;
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_buffer* buffer = nullptr;
    wl_callback* frame = nullptr;
    int width = 640; // the size the compositor last asked for
    int height = 480;
    // The size last drawn, which a configure event is compared with to decide whether to draw
    // again.
    int bufferWidth = 0;
    int bufferHeight = 0;
    xkb_context* keys = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;

    // Like the other recorders, runs on the reading thread, appends under the mutex and wakes the
    // waiting test, which then searches the whole list. A press that came before the wait began is
    // therefore still found.
    void keyPressed(std::uint32_t key) {
        std::lock_guard<std::mutex> lock(window->mutex);
        window->keys.push_back(key);
        window->changed.notify_all();
    }
    void buttonPressed(std::uint32_t button) {
        std::lock_guard<std::mutex> lock(window->mutex);
        window->buttons.push_back(button);
        window->changed.notify_all();
    }
    // Coordinates are relative to the surface and come in 1/256 of a pixel: 2688 is stored as
    // 10.5.
    void pointerAt(wl_fixed_t x, wl_fixed_t y) {
        std::lock_guard<std::mutex> lock(window->mutex);
        window->positions.emplace_back(wl_fixed_to_double(x), wl_fixed_to_double(y));
        window->changed.notify_all();
    }
    // mapped is not set back later, so once the first frame was shown, shown() returns true
    // without waiting.
    void frameShown() {
        std::lock_guard<std::mutex> lock(window->mutex);
        window->mapped = true;
        window->changed.notify_all();
    }
    void draw();
    void release();
};

namespace {

using Connection = WaylandTestWindow::Connection;

// The keymap of the keyboard that types: wtype makes one of its own, in which a key's code
// means whatever keysym it sends.
void readKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
    auto& connection = *static_cast<Connection*>(data);
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid without the descriptor, which the client has to close for each
    // keymap event.
    close(fd);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || text == MAP_FAILED)
        return;
    // Both calls accept null, which is what they get for the first keymap.
    xkb_state_unref(connection.keyState);
    xkb_keymap_unref(connection.keymap);
    connection.keymap =
        xkb_keymap_new_from_string(connection.keys, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A text that does not compile leaves keyState null, and key presses are then ignored until
    // another keymap comes.
    connection.keyState = connection.keymap != nullptr ? xkb_state_new(connection.keymap) : nullptr;
    munmap(text, size);
}

// libwayland picks a handler by its place: keymap, enter, leave, key, modifiers, repeat_info. It
// aborts on a null one, so the unused events need their empty handlers. Modifiers are not fed into
// keyState, so a press counts as the keysym the key has without them: Shift with the A key is
// recorded as Shift_L and a on a usual layout, not as A.
const wl_keyboard_listener keyboardListener = {
    readKeymap,
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) {
        auto& connection = *static_cast<Connection*>(data);
        // Evdev codes are XKB's less 8.
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED && connection.keyState != nullptr)
            connection.keyPressed(xkb_state_key_get_one_sym(connection.keyState, key + 8));
    },
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
       std::uint32_t) {},
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

// Used for enter as well as motion: a pointer that comes in at its final place may send no motion
// event afterwards, and waitForPointerAt() would miss it.
void recordPosition(void* data, wl_fixed_t x, wl_fixed_t y) {
    static_cast<Connection*>(data)->pointerAt(x, y);
}

// The places are enter, leave, motion, button, axis, frame, axis_source, axis_stop, axis_discrete
// and axis_value120. The last belongs to a later version than the seat is bound with; the others
// may arrive and need a handler even when nothing is recorded.
const wl_pointer_listener pointerListener = {
    [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t x,
       wl_fixed_t y) {
        // No cursor image of its own: the compositor's stays or goes as it will.
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        recordPosition(data, x, y);
    },
    [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        recordPosition(data, x, y);
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
       std::uint32_t state) {
        // Releases are skipped, so one click makes one entry.
        if (state == WL_POINTER_BUTTON_STATE_PRESSED)
            static_cast<Connection*>(data)->buttonPressed(button);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

// The keyboard and the pointer come and go with the seat's devices: a seat with no keyboard
// gets one when a virtual keyboard is made, and the compositor stops using the old wl_keyboard
// when the last one goes (each wtype is a keyboard of its own), so it is taken anew.
const wl_seat_listener seatListener = {
    [](void* data, wl_seat* seat, std::uint32_t capabilities) {
        auto& connection = *static_cast<Connection*>(data);
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && connection.keyboard != nullptr) {
            wl_keyboard_release(connection.keyboard);
            connection.keyboard = nullptr;
        }
        // The null test matters because capabilities are sent again when the pointer alone
        // changes; a second wl_keyboard would record each press twice. After a loss the branch
        // above has cleared the field, so the next keyboard is taken here and brings its own
        // keymap.
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && connection.keyboard == nullptr) {
            connection.keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(connection.keyboard, &keyboardListener, &connection);
        }
        if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && connection.pointer == nullptr) {
            connection.pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(connection.pointer, &pointerListener, &connection);
        }
    },
    [](void*, wl_seat*, const char*) {},
};

// Answers the compositor's pings, by which it tells a live client from one that hangs.
const xdg_wm_base_listener shellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

// Only the size is used. A close request is ignored, so the window stays until the destructor ends
// the thread.
const xdg_toplevel_listener toplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
        auto& connection = *static_cast<Connection*>(data);
        // Zero leaves the choice to the client, so the size so far stays: a first configure of 0 x
        // 0 gives a window of 640 x 480. The new size takes effect in the xdg_surface configure
        // that follows.
        if (width > 0 && height > 0) {
            connection.width = width;
            connection.height = height;
        }
    },
    [](void*, xdg_toplevel*) {},
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const xdg_surface_listener shellSurfaceListener = {
    [](void* data, xdg_surface* shellSurface, std::uint32_t serial) {
        auto& connection = *static_cast<Connection*>(data);
        // Has to come before the commit in draw(): xdg-shell allows no buffer on the surface until
        // the first configure is acknowledged.
        xdg_surface_ack_configure(shellSurface, serial);
        // A configure may report only a change of state, such as focus; the buffer already shown
        // then still fits.
        if (connection.buffer == nullptr || connection.width != connection.bufferWidth ||
            connection.height != connection.bufferHeight)
            connection.draw();
    },
};

const wl_callback_listener frameListener = {
    [](void* data, wl_callback* callback, std::uint32_t) {
        auto& connection = *static_cast<Connection*>(data);
        // A frame callback fires once. Clearing the field keeps release() from destroying it a
        // second time.
        wl_callback_destroy(callback);
        connection.frame = nullptr;
        connection.frameShown();
    },
};

// Runs inside the first roundtrip in run(), once for each global; interfaces not named here are
// passed over. Of several seats the first is kept. The version bound decides which requests may be
// sent: wl_seat_release, used in release(), needs version 5.
void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t) {
    auto& connection = *static_cast<Connection*>(data);
    // name is the registry's number for this global, while interface is the text that tells its
    // type.
    const auto bind = [&](const wl_interface& type, std::uint32_t version) {
        return wl_registry_bind(registry, name, &type, version);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        connection.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        connection.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && connection.seat == nullptr)
        connection.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        connection.shell = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
}

const wl_registry_listener registryListener = {announceGlobal,
                                               [](void*, wl_registry*, std::uint32_t) {}};

} // namespace

// A buffer of one grey at the size the compositor asked for, and a frame callback that says
// when it is on the screen.
void WaylandTestWindow::Connection::draw() {
    if (buffer != nullptr)
        wl_buffer_destroy(buffer);
    bufferWidth = width;
    bufferHeight = height;
    // XRGB8888 takes four bytes a pixel: 640 x 480 gives a stride of 2560 and 1228800 bytes in
    // all.
    const int stride = width * 4;
    const int size = stride * height;
    // Memory with a descriptor but no file name, which can be handed to the compositor. It starts
    // empty, so it must be given its size before it is mapped or made a pool.
    const int fd = memfd_create("quorvane-test-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        if (fd >= 0)
            close(fd);
        return;
    }
    // Shared, since with a private mapping the compositor would not see the bytes written here.
    void* pixels = mmap(nullptr, static_cast<size_t>(size), PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels != MAP_FAILED) {
        // The same value in every byte makes red, green and blue equal, hence grey; the fourth
        // byte is unused in this format.
        std::memset(pixels, 0x80, static_cast<size_t>(size));
        munmap(pixels, static_cast<size_t>(size));
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland sends a duplicate of the
    // descriptor, so both can go at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Attach, damage and the frame request are only pending until the commit, which applies them
    // together. A frame callback requested after it would wait for a later commit.
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, width, height);
    frame = wl_surface_frame(surface);
    wl_callback_add_listener(frame, &frameListener, this);
    wl_surface_commit(surface);
}

// Called by run() at the end of the reading thread, also when a global was missing, hence the null
// tests; the xkb calls accept null themselves. The order is part of xdg-shell: the toplevel goes
// before its xdg_surface, that before the wl_surface, and xdg_wm_base after the surfaces made from
// it. The display must still be connected.
void WaylandTestWindow::Connection::release() {
    xkb_state_unref(keyState);
    xkb_keymap_unref(keymap);
    xkb_context_unref(keys);
    if (frame != nullptr)
        wl_callback_destroy(frame);
    if (buffer != nullptr)
        wl_buffer_destroy(buffer);
    if (keyboard != nullptr)
        wl_keyboard_release(keyboard);
    if (pointer != nullptr)
        wl_pointer_release(pointer);
    if (toplevel != nullptr)
        xdg_toplevel_destroy(toplevel);
    if (shellSurface != nullptr)
        xdg_surface_destroy(shellSurface);
    if (surface != nullptr)
        wl_surface_destroy(surface);
    if (shell != nullptr)
        xdg_wm_base_destroy(shell);
    if (seat != nullptr)
        wl_seat_release(seat);
    if (shm != nullptr)
        wl_shm_destroy(shm);
    if (compositor != nullptr)
        wl_compositor_destroy(compositor);
}

WaylandTestWindow::WaylandTestWindow(const std::string& socket) {
    // Without the pipe the thread could not be told to stop, so none is started; failed then makes
    // each wait return false at once.
    if (pipe2(stopPipe, O_CLOEXEC) != 0) {
        failed = true;
        return;
    }
    // The thread gets its own copy of socket, as the caller's string may be gone before it
    // connects.
    reader = std::thread([this, socket] { run(socket); });
}

// One byte in the pipe wakes the poll() in run(). The join has to come before the pipe is closed
// and the members go, because the thread uses them to its end.
WaylandTestWindow::~WaylandTestWindow() {
    if (reader.joinable()) {
        const char stop = 1;
        while (write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        reader.join();
    }
    for (int end : stopPipe)
        if (end >= 0)
            close(end);
}

// The whole life of the connection. The listeners hold a pointer to this local object, so
// everything is released and disconnected before the function returns.
void WaylandTestWindow::run(const std::string& socket) {
    Connection connection;
    connection.window = this;
    connection.keys = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    connection.display = wl_display_connect(socket.c_str());
    if (connection.display != nullptr) {
        wl_registry* registry = wl_display_get_registry(connection.display);
        wl_registry_add_listener(registry, &registryListener, &connection);
        // Returns once the compositor has announced its globals, so a field still null below means
        // it does not offer that interface.
        wl_display_roundtrip(connection.display);
        if (connection.compositor != nullptr && connection.shm != nullptr &&
            connection.seat != nullptr && connection.shell != nullptr) {
            xdg_wm_base_add_listener(connection.shell, &shellListener, nullptr);
            wl_seat_add_listener(connection.seat, &seatListener, &connection);
            connection.surface = wl_compositor_create_surface(connection.compositor);
            connection.shellSurface =
                xdg_wm_base_get_xdg_surface(connection.shell, connection.surface);
            xdg_surface_add_listener(connection.shellSurface, &shellSurfaceListener, &connection);
            connection.toplevel = xdg_surface_get_toplevel(connection.shellSurface);
            xdg_toplevel_add_listener(connection.toplevel, &toplevelListener, &connection);
            xdg_toplevel_set_title(connection.toplevel, "input test");
            // A commit without a buffer asks for the first configure; the answer to that event
            // draws the window.
            wl_surface_commit(connection.surface);
            while (true) {
                // Reading cannot be prepared while events are still queued, so those are
                // dispatched first. Once it succeeds, each way on must either read or cancel.
                while (wl_display_prepare_read(connection.display) != 0)
                    wl_display_dispatch_pending(connection.display);
                // Requests made by the handlers sit in a buffer until flushed; poll() could
                // otherwise wait for the answer to one never sent.
                wl_display_flush(connection.display);
                pollfd waits[2] = {{wl_display_get_fd(connection.display), POLLIN, 0},
                                   {stopPipe[0], POLLIN, 0}};
                if (poll(waits, 2, -1) < 0 && errno == EINTR) {
                    wl_display_cancel_read(connection.display);
                    continue;
                }
                // The destructor's byte: the prepared read is given up and the loop ends.
                if (waits[1].revents != 0) {
                    wl_display_cancel_read(connection.display);
                    break;
                }
                // Fails when the compositor has gone or reported a protocol error.
                if (wl_display_read_events(connection.display) < 0 ||
                    wl_display_dispatch_pending(connection.display) < 0)
                    break;
            }
        }
        connection.release();
        wl_registry_destroy(registry);
        wl_display_disconnect(connection.display);
    }
    // Reached however the thread ends, so a test that still waits is woken at once instead of
    // sleeping out its limit.
    std::lock_guard<std::mutex> lock(mutex);
    failed = true;
    changed.notify_all();
}

// holds runs with the mutex locked and must not lock it again. The second call tells a match from
// a mere end of the thread: a key recorded before the compositor went away still gives true.
template <typename Holds>
bool WaylandTestWindow::waitFor(std::chrono::milliseconds limit, Holds holds) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, limit, [&] { return holds() || failed; }) && holds();
}

bool WaylandTestWindow::shown(std::chrono::milliseconds limit) {
    return waitFor(limit, [this] { return mapped; });
}

// Presses are not used up: one press also satisfies a later wait for the same keysym.
bool WaylandTestWindow::waitForKey(std::uint32_t keysym, std::chrono::milliseconds limit) {
    return waitFor(limit, [&] { return std::count(keys.begin(), keys.end(), keysym) > 0; });
}

bool WaylandTestWindow::waitForButton(std::uint32_t button, std::chrono::milliseconds limit) {
    return waitFor(limit, [&] { return std::count(buttons.begin(), buttons.end(), button) > 0; });
}

// Any recorded position counts, even one only passed through, and each axis is compared by itself:
// for (100, 50), (102, 48) matches and (103, 50) does not.
bool WaylandTestWindow::waitForPointerAt(double x, double y, std::chrono::milliseconds limit) {
    return waitFor(limit, [&] {
        return std::any_of(positions.begin(), positions.end(), [&](const auto& at) {
            return std::abs(at.first - x) <= 2 && std::abs(at.second - y) <= 2;
        });
    });
}

// Keysyms and buttons are printed in decimal: a press of space and a left click read "keys: 32;
// buttons: 272".
std::string WaylandTestWindow::received() {
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream text;
    text << "keys:";
    for (std::uint32_t key : keys)
        text << ' ' << key;
    text << "; buttons:";
    for (std::uint32_t button : buttons)
        text << ' ' << button;
    text << "; pointer at:";
    for (const auto& [x, y] : positions)
        text << ' ' << x << ',' << y;
    return text.str();
}
