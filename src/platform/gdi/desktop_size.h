// SPDX-License-Identifier: MIT
// The desktop's size where the run covers a part of it that no X root window measures: on
// Wayland the run's output, on X11 the run's monitor, headless the run's size. The host sets it
// before WM_CREATE from the run's window (platform/scrnsave/run_hooks.h); until then, and for a
// run over a whole X screen, the desktop window is measured on $DISPLAY.
#pragma once

// From the run's main thread, before the drawing thread starts; 0 x 0 goes back to $DISPLAY.
void gdiSetDesktopSize(int width, int height);
