// SPDX-License-Identifier: MIT
// What a run does at each buffer swap besides showing the frame: the frame-rate overlay, the
// count of --frames and the copy kept for --screenshot, the pacing. The host supplies these.
#pragma once

// On the drawing thread, with the context current, just before a width x height frame is shown.
void hostBeforeSwap(int width, int height);

// On the drawing thread, just after the frame has been shown.
void hostAfterSwap();

// On the drawing thread, for a frame that could not be shown: the window has no device context,
// pixel format or current rendering context. It still counts towards the frame limit.
void hostFrameNotShown();
