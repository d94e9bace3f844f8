// SPDX-License-Identifier: MIT
// Which GL context back end a run's device contexts use on X11: GLX or EGL, chosen once when the
// run starts (QUORVANE_GL=glx|egl) and the same for every window of the process.
#pragma once

#include <string>

enum class GlContextKind { glx, egl };

// The kind QUORVANE_GL names, or the default when it is unset or empty; false with error set
// for any other value.
bool glContextKindFromEnvironment(GlContextKind* kind, std::string* error);

void glSetContextKind(GlContextKind kind);
GlContextKind glContextKind();
