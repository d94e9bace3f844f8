// SPDX-License-Identifier: MIT
// A log of the OpenGL calls the explode effect makes, for tests that check what is drawn and
// compiled call by call. The test executable is linked with the linker's --wrap for each call
// below, so every call from the program's code passes through the log on its way to OpenGL.
// (Mesa 22.3 crashes when a display list is replayed in feedback mode, so feedback alone
// cannot show what a glCallList draws.)
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

struct GlCall {
    std::string name;         // "glVertex3f"
    std::vector<double> args; // the arguments as numbers, pointers' contents expanded
    GLuint result = 0;        // what glGenLists returned
};

// Starts a fresh log; calls are recorded until stopGlCallLog.
void startGlCallLog();
// Stops recording and returns what was recorded.
std::vector<GlCall> stopGlCallLog();

// The calls of the log with the given name, in order.
std::vector<GlCall> callsNamed(const std::vector<GlCall>& log, const std::string& name);
