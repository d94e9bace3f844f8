// SPDX-License-Identifier: MIT
// The main of the test programs that need an X display. When DISPLAY is unset or empty it starts
// a private Xvfb for the whole process (1920 x 1080, depth 24, kept until the process ends) and
// points DISPLAY at it before the first test, so that `ctest` needs no display of its own. Where
// no Xvfb can be started the set-up fails and says why, so no test runs and none passes without
// having drawn (CTest lists them as skipped). With DISPLAY set nothing changes. Listing the tests
// (as CTest does before each run) starts no server.
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

class NoDisplayToBeHad : public ::testing::Environment {
  public:
    void SetUp() override {
        FAIL() << "DISPLAY is not set and no private Xvfb could be started (is Xvfb installed?)";
    }
};

bool displayGiven() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<XvfbServer> server;
    if (!displayGiven() && !GTEST_FLAG_GET(list_tests)) {
        server = std::make_unique<XvfbServer>(kScreenWidth, kScreenHeight);
        if (server->started())
            setenv("DISPLAY", server->display().c_str(), 1);
        else
            ::testing::AddGlobalTestEnvironment(new NoDisplayToBeHad);
    }
    return RUN_ALL_TESTS();
}
