// SPDX-License-Identifier: MIT
// Implements the choice of the GL context back end. GLX is the default: on Mesa's software
// renderer its frames come about a fifth faster for less CPU, though EGL's first one comes
// sooner (README, "GL contexts: GLX or EGL").
#include "platform/wgl/gl_context_kind.h"

#include "platform/posix/quoted_text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr GlContextKind kDefaultKind = GlContextKind::glx;

std::atomic<GlContextKind> chosenKind{kDefaultKind};

} // namespace

bool glContextKindFromEnvironment(GlContextKind* kind, std::string* error) {
    const char* value = std::getenv("QUORVANE_GL");
    if (value == nullptr || *value == '\0') {
        *kind = kDefaultKind;
        return true;
    }
    if (std::strcmp(value, "glx") == 0) {
        *kind = GlContextKind::glx;
        return true;
    }
    if (std::strcmp(value, "egl") == 0) {
        *kind = GlContextKind::egl;
        return true;
    }
    *error = "QUORVANE_GL=" + posixQuoted(value) + " names no GL context back end (glx or egl)";
    return false;
}

void glSetContextKind(GlContextKind kind) {
    chosenKind.store(kind);
}

GlContextKind glContextKind() {
    return chosenKind.load();
}
