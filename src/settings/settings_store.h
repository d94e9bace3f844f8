// Loading and saving the Settings record in the per-user store.
#pragma once

// Puts the defaults into Settings, then every value that the store holds.
void loadSettings();

// Writes the Settings record to the store.
void saveSettings();
