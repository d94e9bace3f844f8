// SPDX-License-Identifier: MIT
// The desktop's size as a window system other than X11 gives it: on Wayland the run's output,
// which no X root window measures. The run's back end sets it before WM_CREATE; until then, and
// on X11, the desktop window is measured on $DISPLAY.
#pragma once

// From the run's main thread, before the drawing thread starts; 0 x 0 goes back to $DISPLAY.
void gdiSetDesktopSize(int width, int height);
