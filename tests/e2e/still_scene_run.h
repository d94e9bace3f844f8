// SPDX-License-Identifier: MIT
// The set-up of end-to-end tests that compare the saver's frames with each other: a private
// Xvfb showing the quadrant desktop, the test's own connection to it, and a settings folder
// holding a flat, still wave, so that every run and every frame shows the same scene.
#pragma once

#include "support/quadrant_desktop.h"
#include "support/temp_config_home.h"
#include "support/xvfb_server.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

class StillSceneRun : public ::testing::Test {
  protected:
    StillSceneRun(int width, int height)
        : server(width, height), screenWidth(width), screenHeight(height) {}

    void SetUp() override;
    void TearDown() override;

    XvfbServer server;
    const int screenWidth;
    const int screenHeight;
    Display* display = nullptr;
    TempConfigHome config;
};
