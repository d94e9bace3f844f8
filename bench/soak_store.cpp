// Writes the per-user store ($XDG_CONFIG_HOME/quorvane/settings.reg) with one button's
// settings, for soak.sh's runs of the real saver: "Defaults" or a built-in preset, trails on
// or off.
//
//   soak_store Defaults|Explode1..Explode4|Wave1..Wave4 [--trails]
#include "config/builtin_presets.h"
#include "config/control_ids.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    const bool trails = argc == 3 && std::strcmp(argv[2], "--trails") == 0;
    const std::string_view name = argc >= 2 ? argv[1] : "";
    const int id = name == "Defaults" ? idDefaults : builtinPresetId(name);
    if (id == 0 || argc > 3 || (argc == 3 && !trails)) {
        std::fprintf(stderr, "usage: soak_store Defaults|Explode1..4|Wave1..4 [--trails]\n");
        return 2;
    }
    setDefaultSettings();
    setBuiltinPresetSettings(id);
    Settings.useTrails = trails ? 1 : 0;
    saveAllSettings();
    return 0;
}
