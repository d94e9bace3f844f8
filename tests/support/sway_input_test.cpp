// SPDX-License-Identifier: MIT
// The test sway's input: keys typed through wtype and the virtual pointer's motion and buttons
// reach the window that has the focus, the first key included.
#include "support/sway_server.h"
#include "support/wayland_test_window.h"
#include "support/wayland_virtual_pointer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

constexpr auto inputLimit = std::chrono::seconds(5);

TEST(SwayInput, KeysAndThePointerReachTheFocusedWindow) {
    SwayServer server(1024, 768);
    ASSERT_TRUE(server.started()) << server.failure();
    WaylandTestWindow window(server.waylandSocket());
    ASSERT_TRUE(window.shown(inputLimit)) << "the window did not show";
    ASSERT_TRUE(server.typeKeys({"-k", "space"}));
    EXPECT_TRUE(window.waitForKey(XKB_KEY_space, inputLimit)) << window.received();

    WaylandVirtualPointer pointer(server.waylandSocket());
    ASSERT_TRUE(pointer.ready()) << "no virtual pointer";
    ASSERT_TRUE(pointer.moveTo(300, 200, 1024, 768));
    EXPECT_TRUE(window.waitForPointerAt(300, 200, inputLimit)) << window.received();
    ASSERT_TRUE(pointer.moveBy(25, 10));
    EXPECT_TRUE(window.waitForPointerAt(325, 210, inputLimit)) << window.received();
    ASSERT_TRUE(pointer.click(BTN_LEFT));
    EXPECT_TRUE(window.waitForButton(BTN_LEFT, inputLimit)) << window.received();
}

} // namespace
