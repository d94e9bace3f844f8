// PLACEHOLDER: the per-user registry store replaces this file.
#include "settings/user_presets.h"

void storeUserPreset(int) {}

void recallUserPreset(int) {}
