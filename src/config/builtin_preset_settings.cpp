// SPDX-License-Identifier: MIT
// The built-in presets as two tables, one column per button: each explode preset sets the grid,
// the mode, the children and the motion; each wave preset the grid, the mode, the wave and the
// motion. Every other setting is left as it was. "Defaults" resets all 24 settings.
#include "config/builtin_presets.h"

#include "config/control_ids.h"
#include "settings/settings.h"

#include <cstdint>
#include <string_view>

namespace {
// Turns a button id into writes to the global Settings record, and a preset's name into its button
// id. A lookup walks the explode table and then the wave table, and the row that matches is copied
// field by field, both kinds ending in setMotion. The dialog is not touched here:
// applyBuiltinPreset refreshes it once the settings are written.
struct Motion {
    // The tables fill these by position, so their order matters. In each pair the dialog heads the
    // 0 field "Amplitude" and the 1 field "Time".
    float rotX0, rotX1, rotY0, rotY1, rotZ0, rotZ1, zoom0, zoom1;
};

struct ExplodePreset {
    const char* name;
    int id;
    float xDivisions, yDivisions;
    std::int32_t children;
    Motion motion;
};

struct WavePreset {
    const char* name;
    int id;
    float xDivisions, yDivisions;
    std::int32_t mode;
    float amplitude, frequency1, frequency2;
    Motion motion;
};

constexpr std::int32_t explodeMode = 0;
constexpr std::int32_t movementOn = 1;

// Explode1, for example, gives a 30 by 25 grid, 2 children, rotX0 45 with rotX1 30, and zoom0 3
// with zoom1 0.
constexpr ExplodePreset explodePresets[] = {
    {"Explode1", idExplode1, 30, 25, 2, {45, 30, 45, 25, 45, 20, 3, 0}},
    {"Explode2", idExplode2, 5, 35, 2, {30, 30, 30, 50, 60, 20, 4, 0}},
    {"Explode3", idExplode3, 40, 5, 2, {0, 0, 360, 30, 0, 0, 5, 0}},
    {"Explode4", idExplode4, 5, 5, 4, {0, 0, 30, 30, 20, 10, 5, 0}},
};

// The number in a name is not the mode: Wave4 runs mode 3, as Wave3 does, with another grid, wave
// and motion.
constexpr WavePreset wavePresets[] = {
    {"Wave1", idWave1, 80, 60, 1, 50, 30, 30, {10, 30, 10, 25, 45, 20, 25, 20}},
    {"Wave2", idWave2, 80, 60, 2, 80, 30, 30, {0, 0, 0, 0, 0, 0, 13, 0}},
    {"Wave3", idWave3, 100, 80, 3, 50, 30, 30, {0, 0, 0, 0, 3600, 100, 14, 0}},
    {"Wave4", idWave4, 80, 60, 3, 20, 20, 30, {10, 30, 10, 25, 45, 20, 25, 20}},
};

void setMotion(const Motion& motion) {
    // A preset turns movement on even when the user had switched it off.
    Settings.enableMovement = movementOn;
    Settings.rotX0 = motion.rotX0;
    Settings.rotX1 = motion.rotX1;
    Settings.rotY0 = motion.rotY0;
    Settings.rotY1 = motion.rotY1;
    Settings.rotZ0 = motion.rotZ0;
    Settings.rotZ1 = motion.rotZ1;
    Settings.zoom0 = motion.zoom0;
    Settings.zoom1 = motion.zoom1;
}

void setExplodePreset(const ExplodePreset& preset) {
    Settings.x_div = preset.xDivisions;
    Settings.y_div = preset.yDivisions;
    Settings.Mode = explodeMode;
    Settings.genChildren = preset.children;
    setMotion(preset.motion);
}

void setWavePreset(const WavePreset& preset) {
    Settings.x_div = preset.xDivisions;
    Settings.y_div = preset.yDivisions;
    Settings.Mode = preset.mode;
    Settings.xyAmplitude = preset.amplitude;
    Settings.xyFrequency1 = preset.frequency1;
    Settings.xyFrequency2 = preset.frequency2;
    setMotion(preset.motion);
}
} // namespace

bool setBuiltinPresetSettings(int id) {
    if (id == idDefaults) {
        setDefaultSettings();
        return true;
    }
    for (const ExplodePreset& preset : explodePresets) {
        if (preset.id == id) {
            setExplodePreset(preset);
            return true;
        }
    }
    for (const WavePreset& preset : wavePresets) {
        if (preset.id == id) {
            setWavePreset(preset);
            return true;
        }
    }
    // False leaves Settings as it was and lets handleCommand offer the id to its next handler.
    return false;
}

int builtinPresetId(std::string_view name) {
    for (const ExplodePreset& preset : explodePresets) {
        // Compares the characters, not the pointers, and case counts: "wave1" finds nothing.
        if (name == preset.name) {
            return preset.id;
        }
    }
    for (const WavePreset& preset : wavePresets) {
        if (name == preset.name) {
            return preset.id;
        }
    }
    // "Defaults" is in neither table, so it gives 0 too; no preset button has that id.
    return 0;
}
