// SPDX-License-Identifier: MIT
// What a run's drawing could not have (its device context, a pixel format, a rendering context),
// told once on stderr: each of these leaves the window black for the whole run, and the later
// calls that fail only because of it say nothing more.
#pragma once

#include <string>

// One line, "quorvane: " and what failed; only the first call of a run prints.
void wglTellFailure(const std::string& what);

// As a run starts: its first failure is told again.
void wglResetFailure();
