// SPDX-License-Identifier: MIT
// Writes a settings store holding one built-in preset, or the defaults, for a saver run of the
// benchmarks: the store goes where the saver reads it ($XDG_CONFIG_HOME). Trails are as the
// preset has them unless --trails or --no-trails says otherwise.
//
//   preset_store Defaults|Explode1..4|Wave1..4 [--trails | --no-trails]
#include "config/builtin_presets.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const int id = argc >= 2 ? builtinPresetId(argv[1]) : 0;
    const bool defaults = argc >= 2 && std::strcmp(argv[1], "Defaults") == 0;
    const bool trailsOn = argc == 3 && std::strcmp(argv[2], "--trails") == 0;
    const bool trailsOff = argc == 3 && std::strcmp(argv[2], "--no-trails") == 0;
    if ((id == 0 && !defaults) || argc > 3 || (argc == 3 && !trailsOn && !trailsOff)) {
        std::fprintf(stderr,
                     "usage: preset_store Defaults|Explode1..4|Wave1..4 [--trails | --no-trails]\n");
        return 2;
    }
    setDefaultSettings();
    if (id != 0)
        setBuiltinPresetSettings(id);
    if (trailsOn || trailsOff)
        Settings.useTrails = trailsOn ? 1 : 0;
    saveAllSettings();
    return 0;
}
