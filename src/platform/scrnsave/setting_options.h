// SPDX-License-Identifier: MIT
// The command-line options that set one setting for a run, one per line of the settings list,
// named after the setting's field in the style of XScreenSaver's options: x_div is --x-div N,
// xyAmplitude --xy-amplitude N, a flag useTrails is --trails and --no-trails, Mode is --mode
// with the effect's name; and --preset with a preset button's name.
#pragma once

#include "platform/scrnsave/option_rows.h"
#include "platform/scrnsave/run_options.h"

#include <string>

// How many values the option name (without its dashes) takes: 1, or 0 for a flag's option;
// -1 when name is none of these options.
int scrnsaveSettingOptionValues(const std::string& name);

// Reads the option name with its value (nullptr for a flag's option) into setting; false with
// error set when the value cannot be used.
bool scrnsaveReadSettingOption(const std::string& name, const char* value, RunSetting* setting,
                               std::string* error);
