// SPDX-License-Identifier: MIT
// The shape of the scene's projection, set by the host before a run: the fixed 4:3 of a
// 640 x 480 screen, which every window shows stretched to its own shape (the default), or the
// window's own, which keeps the desktop's proportions. It is never stored.
#pragma once

enum class ProjectionShape { fixed4By3, window };

extern ProjectionShape projectionShape;
