// SPDX-License-Identifier: MIT
// Keeps Mesa's driver loaded for the whole test run: one GL context on $DISPLAY is made before
// the first test and never destroyed. Otherwise the driver is unloaded when a test's last
// context goes, and LeakSanitizer can no longer tell that the blocks Mesa keeps for the life of
// the process are Mesa's (they show under an unknown module and escape the suppressions).
#include <gtest/gtest.h>

#include "support/gl_test_context.h"

namespace {

// Reachable until the process ends, so never counted as a leak.
GlTestContext* driverKeeper = nullptr;

class KeepGlDriverLoaded : public ::testing::Environment {
  public:
    void SetUp() override { driverKeeper = new GlTestContext(1, 1); }
};

[[maybe_unused]] ::testing::Environment* const keepGlDriverLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

} // namespace
