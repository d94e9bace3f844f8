// SPDX-License-Identifier: MIT
// The smallest save a saver run makes, for the tests of how saving meets other processes and
// odd files.
#pragma once

#include "platform/registry/registry.h"

// The saver's key, as a run writes it.
constexpr const char* saverKey = "Software\\Pellmarch\\ScreenSavers\\Quorvane";

// Sets "a" = 1 under the saver's key through a key created for writing: the create's result, or
// the close's, which writes the file.
LSTATUS saveA();
