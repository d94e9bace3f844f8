// SPDX-License-Identifier: MIT
// The 24 settings, one line each, in the order in which they are stored, loaded and kept in a
// user preset slot: the field (named by its registry value name), its kind, its default, and the
// configuration dialog's control that shows it (the name of its id in config/control_ids.h
// without the "id"). Adding a setting is adding its line here, its field to SettingsRecord and
// its control to the dialog's template.
#pragma once

// SETTING(field, kind, default, control) for each setting.
#define QUORVANE_SETTINGS(SETTING)                                                                 \
    SETTING(Priority, Unsigned, 4, PriorityTrackbar)                                               \
    SETTING(x_div, Float, 25, XDivisions)                                                          \
    SETTING(y_div, Float, 19, YDivisions)                                                          \
    SETTING(xyAmplitude, Float, 10, Amplitude)                                                     \
    SETTING(xyFrequency1, Float, 10, Frequency1)                                                   \
    SETTING(xyFrequency2, Float, 10, Frequency2)                                                   \
    SETTING(xySizeX, Float, 60, SizeX)                                                             \
    SETTING(xySizeY, Float, 60, SizeY)                                                             \
    SETTING(Mode, Integer, 0, ModeExplode)                                                         \
    SETTING(genChildren, Integer, 2, Children)                                                     \
    SETTING(xyGoraud, Flag, 1, SmoothShading)                                                      \
    SETTING(useLinear, Flag, 0, LinearFiltering)                                                   \
    SETTING(screenTextureWidth, Integer, 512, Width128)                                            \
    SETTING(screenTextureHeight, Integer, 256, Height128)                                          \
    SETTING(useTrails, Flag, 0, EnableTrails)                                                      \
    SETTING(enableMovement, Flag, 1, EnableMovement)                                               \
    SETTING(rotX0, Float, 10, RotX0)                                                               \
    SETTING(rotX1, Float, 30, RotX1)                                                               \
    SETTING(rotY0, Float, 10, RotY0)                                                               \
    SETTING(rotY1, Float, 25, RotY1)                                                               \
    SETTING(rotZ0, Float, 45, RotZ0)                                                               \
    SETTING(rotZ1, Float, 20, RotZ1)                                                               \
    SETTING(zoom0, Float, 25, Zoom0)                                                               \
    SETTING(zoom1, Float, 20, Zoom1)
