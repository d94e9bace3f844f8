// SPDX-License-Identifier: MIT
// The choice of the saver window's pixel format: every format the device offers is scored, the
// best double-buffered RGBA window format is set, and a fixed description is the fallback.
#pragma once

#include "platform/wgl/wgl.h"

// True for a format with OpenGL support, window drawing, double buffering and RGBA pixels.
bool pixelFormatQualifies(const PIXELFORMATDESCRIPTOR& description);

// The score of a qualifying format: colour bits + 2 x depth bits, less half the colour bits
// beyond 16, plus 2000 for a driver format or 1000 for a driver-accelerated generic one.
int pixelFormatScore(const PIXELFORMATDESCRIPTOR& description);

// The index selectPixelFormat would set without the fallback: the lowest index holding the
// highest score above 0, or 0 when no format qualifies.
int bestPixelFormat(HDC deviceContext);

// Chooses a pixel format for the device context and sets it.
void selectPixelFormat(HDC deviceContext);
