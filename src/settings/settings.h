// SPDX-License-Identifier: MIT
// The Settings record: every configuration value of the program, one process-wide instance,
// each field named by its registry value name and 32 bits wide.
#pragma once

#include <cstdint>

struct SettingsRecord {
    std::uint32_t Priority;
    float x_div;
    float y_div;
    float xyAmplitude;
    float xyFrequency1;
    float xyFrequency2;
    float xySizeX;
    float xySizeY;
    std::int32_t Mode;
    std::int32_t genChildren;
    std::int32_t xyGoraud;
    std::int32_t useLinear;
    std::int32_t screenTextureWidth;
    std::int32_t screenTextureHeight;
    std::int32_t useTrails;
    std::int32_t enableMovement;
    float rotX0;
    float rotX1;
    float rotY0;
    float rotY1;
    float rotZ0;
    float rotZ1;
    float zoom0;
    float zoom1;
};

extern SettingsRecord Settings;

// Sets all 24 fields to their defaults and touches nothing else.
void setDefaultSettings();
