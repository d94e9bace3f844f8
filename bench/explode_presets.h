// The settings of the four built-in explode presets, for the benchmarks: each sets exactly
// these values and leaves the rest of the settings as they are.
#pragma once

#include "settings/settings.h"

#include <cstdint>
#include <string_view>

struct ExplodePreset {
    const char* name;
    float x_div, y_div;
    std::int32_t genChildren;
    float rotX0, rotX1, rotY0, rotY1, rotZ0, rotZ1, zoom0, zoom1;
};

constexpr ExplodePreset ExplodePresets[] = {
    {"Explode1", 30, 25, 2, 45, 30, 45, 25, 45, 20, 3, 0},
    {"Explode2", 5, 35, 2, 30, 30, 30, 50, 60, 20, 4, 0},
    {"Explode3", 40, 5, 2, 0, 0, 360, 30, 0, 0, 5, 0},
    {"Explode4", 5, 5, 4, 0, 0, 30, 30, 20, 10, 5, 0},
};

inline void applyExplodePreset(const ExplodePreset& preset) {
    Settings.x_div = preset.x_div;
    Settings.y_div = preset.y_div;
    Settings.Mode = 0;
    Settings.genChildren = preset.genChildren;
    Settings.enableMovement = 1;
    Settings.rotX0 = preset.rotX0;
    Settings.rotX1 = preset.rotX1;
    Settings.rotY0 = preset.rotY0;
    Settings.rotY1 = preset.rotY1;
    Settings.rotZ0 = preset.rotZ0;
    Settings.rotZ1 = preset.rotZ1;
    Settings.zoom0 = preset.zoom0;
    Settings.zoom1 = preset.zoom1;
}

inline const ExplodePreset* findExplodePreset(const char* name) {
    for (const ExplodePreset& preset : ExplodePresets)
        if (std::string_view(preset.name) == name)
            return &preset;
    return nullptr;
}
