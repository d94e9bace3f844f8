// SPDX-License-Identifier: MIT
// The four user preset slots: each a copy of all 24 settings in the per-user store.
#pragma once

// Writes the 24 settings into slot 0 to 3.
void storeUserPreset(int slot);

// Overwrites the 24 settings from slot 0 to 3; a missing item gives 0.
void recallUserPreset(int slot);
