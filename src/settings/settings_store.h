// SPDX-License-Identifier: MIT
// Loading and saving the Settings record in the per-user store.
#pragma once

#include "platform/registry/registry.h"

// Puts the defaults into Settings, then every value that the store holds.
void loadSettings();

// After loadSettings, once Settings holds values given for this run only: the saves until the
// next load write what the load left, as if those values had never been set.
void keepSettingsForThisRun();

// Writes the Settings record to the store, leaving alone each setting that this process did not
// change and that another process saved since this one's load: a saver run's write-back.
void saveSettings();

// Writes every setting of the record to the store, whatever it holds: the user's OK.
// ERROR_SUCCESS when the store holds them all, else the registry's code for what failed.
LSTATUS saveAllSettings();
