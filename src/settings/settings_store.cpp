// PLACEHOLDER: the per-user registry store replaces this file; until then a run works with the
// defaults and keeps nothing.
#include "settings/settings_store.h"

#include "settings/settings.h"

void loadSettings() { setDefaultSettings(); }

void saveSettings() {}
