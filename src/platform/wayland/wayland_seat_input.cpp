// SPDX-License-Identifier: MIT
// Implements the seat's input: the listeners of the keyboard and the pointer that turn input into
// the run's end, and the keyboard and pointer asked for anew as the seat's capabilities change.
#include "platform/wayland/wayland_seat_input.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pointer motion within this distance of where the pointer entered is jitter.
constexpr double kMotionToleranceSquaredPixels = 5 * 5;

// Marks an end by input over the full screen. Esc or q in a window sets ended alone, so
// endedByInput tells the two apart.
void endByInput(WaylandSeatInput* input) {
    input->ended = true;
    input->endedByInput = true;
}

// May come again whenever the layout changes; each keymap that can be mapped replaces the one
// before. The descriptor belongs to the receiver, so it is closed whatever the format and whether
// or not the mapping worked.
void readKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                std::uint32_t bytes) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        // Private, as the compositor may share one read-only file among its clients and refuse a
        // shared mapping.
        void* text = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // On the first keymap both are null, which xkbcommon's unref functions accept.
            xkb_state_unref(input->keyState);
            xkb_keymap_unref(input->keymap);
            input->keymap =
                xkb_keymap_new_from_string(input->keys, static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            // A keymap that does not compile leaves both null, and pressKey then ignores the keys
            // of a window.
            input->keyState = input->keymap != nullptr ? xkb_state_new(input->keymap) : nullptr;
            munmap(text, bytes);
        }
    }
    close(fd);
}

// The keys already held on entering are not looked at, so one still down from starting the program
// does not end the run.
void enterKeyboard(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void leaveKeyboard(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}

// Full screen any key ends the run; in a window Esc or q does.
void pressKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
              std::uint32_t state) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    // Releases are passed over, or letting go of the key that started the program would end it.
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED)
        return;
    // Decided before the keymap is needed, so that any key works over the full screen even when
    // none could be read.
    if (!input->windowed) {
        endByInput(input);
        return;
    }
    if (input->keyState == nullptr)
        return;
    // Evdev codes are the keymap's key codes less 8.
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(input->keyState, key + 8);
    // The symbol follows the modifiers: Shift or Caps Lock with q gives Q, which does not match.
    if (symbol == XKB_KEY_Escape || symbol == XKB_KEY_q)
        input->ended = true;
}

// The compositor tracks the modifiers and sends the result, so the state is set from here and not
// from single key presses. The one group it sends goes in as the locked layout.
void changeModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                     std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    if (input->keyState != nullptr)
        xkb_state_update_mask(input->keyState, depressed, latched, locked, 0, 0, group);
}

void repeatKeys(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {readKeymap, enterKeyboard,   leaveKeyboard,
                                               pressKey,   changeModifiers, repeatKeys};

void enterPointer(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t x,
                  wl_fixed_t y) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    if (input->windowed)
        return;
    // A null surface hides the cursor; the serial must be that of this enter event. A window
    // returns above and leaves the cursor alone.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    // Only the first entry sets the start, so leaving and coming back does not move the point that
    // motion is measured from.
    if (!input->pointerStartKnown) {
        input->pointerStartKnown = true;
        input->pointerStartX = wl_fixed_to_double(x);
        input->pointerStartY = wl_fixed_to_double(y);
    }
}

void leavePointer(void*, wl_pointer*, std::uint32_t, wl_surface*) {}

void movePointer(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    if (input->windowed)
        return;
    const double atX = wl_fixed_to_double(x);
    const double atY = wl_fixed_to_double(y);
    // Motion with no start known, as when no enter event set one, becomes the start itself and
    // does not end the run.
    if (!input->pointerStartKnown) {
        input->pointerStartKnown = true;
        input->pointerStartX = atX;
        input->pointerStartY = atY;
        return;
    }
    const double dx = atX - input->pointerStartX;
    const double dy = atY - input->pointerStartY;
    // Compares squares, which spares the root. The distance is from the start, not the last event,
    // so slow drift adds up: 3 and 4 pixels give 25 and are still jitter, 4 and 4 give 32 and end
    // the run.
    if (dx * dx + dy * dy > kMotionToleranceSquaredPixels)
        endByInput(input);
}

void pressButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t state) {
    auto* input = static_cast<WaylandSeatInput*>(data);
    // The release of a button already down when the run began does not count.
    if (!input->windowed && state == WL_POINTER_BUTTON_STATE_PRESSED)
        endByInput(input);
}

// Scrolling does not end the run; these are here because the listener needs an entry for each
// event that may come.
void scrollPointer(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void endPointerFrame(void*, wl_pointer*) {}
void sourcePointerAxis(void*, wl_pointer*, std::uint32_t) {}
void stopPointerAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void stepPointerAxis(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

// The order is the protocol's. The last two entries, for discrete and high-resolution wheel steps,
// have the same signature and share one empty function.
const wl_pointer_listener pointerListener = {
    enterPointer,    leavePointer,      movePointer,     pressButton,     scrollPointer,
    endPointerFrame, sourcePointerAxis, stopPointerAxis, stepPointerAxis, stepPointerAxis};

// Release came with wl_seat 3; before it the object is only forgotten.
void releaseKeyboard(wl_keyboard* keyboard) {
    // Sending a request that the object's version lacks is a protocol error, which would end the
    // whole connection.
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

void releasePointer(wl_pointer* pointer) {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

// A keyboard or pointer that the seat loses is made inert: the one the seat gains later, such as
// the next virtual keyboard, is asked for anew.
void changeCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    // The event carries all that the seat has now, not what changed. From keyboard and pointer to
    // pointer alone, the keyboard is released and the pointer, still set, is neither released nor
    // asked for twice.
    auto* input = static_cast<WaylandSeatInput*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 && input->keyboard != nullptr) {
        releaseKeyboard(input->keyboard);
        input->keyboard = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0 && input->pointer != nullptr) {
        releasePointer(input->pointer);
        input->pointer = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && input->keyboard == nullptr) {
        input->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(input->keyboard, &keyboardListener, input);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && input->pointer == nullptr) {
        input->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(input->pointer, &pointerListener, input);
    }
}

void nameSeat(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {changeCapabilities, nameSeat};

} // namespace

// The listener keeps the input pointer, so input must stay in place for as long as the seat's
// events are dispatched.
void waylandListenToSeat(wl_seat* seat, WaylandSeatInput* input) {
    // Made before any event can be dispatched, as readKeymap compiles its keymaps in this context.
    input->keys = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_seat_add_listener(seat, &seatListener, input);
}

// Leaves the seat itself to the caller. All is cleared at the end, so a second call finds nothing
// to release.
void waylandReleaseSeatInput(WaylandSeatInput* input) {
    if (input->keyboard != nullptr)
        releaseKeyboard(input->keyboard);
    if (input->pointer != nullptr)
        releasePointer(input->pointer);
    xkb_state_unref(input->keyState);
    xkb_keymap_unref(input->keymap);
    xkb_context_unref(input->keys);
    input->keyboard = nullptr;
    input->pointer = nullptr;
    input->keyState = nullptr;
    input->keymap = nullptr;
    input->keys = nullptr;
}
