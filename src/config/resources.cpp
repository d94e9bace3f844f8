// SPDX-License-Identifier: MIT
// The program's resources: the configuration dialog 2003 and the About dialog 2004 as
// templates (controls in dialog units), the saver's name as string 1, and its icon 100.
#include "platform/dialogs/resources.h"
#include "config/about_addresses.h"
#include "config/control_ids.h"
#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/dialogs.h"

#include <array>

namespace {
// Lays out both dialogs, the name string and the icon as compile-time tables, and hands them out
// through programResources. Small builder functions give each kind of control its class and
// styles, so the control arrays state little more than id, text and place. A DialogTemplate then
// joins one such array to its tab order, title, font and size. The tables refer to each other by
// pointer, so whatever they point to must have static storage, as these namespace-scope constants
// do. The ids must be those that the dialog procedures test.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD modalPopup = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr const char* dialogFont = "MS Sans Serif";
constexpr int dialogFontPoints = 8;

// Only a frame with a caption: the controls inside it are not its children and are placed relative
// to the dialog. "Explode" at 10, 15 thus lies inside the "View Mode" box that starts at 5, 5. All
// the frames share IDC_STATIC, so none can be found by its id.
constexpr DialogControl groupBox(const char* text, short x, short y, short width, short height) {
    return {ControlClass::Button, IDC_STATIC, text, x, y, width, height, child | BS_GROUPBOX};
}
// BS_RADIOBUTTON, unlike the auto style, does not move the mark on a click; handleCommand and
// clickSizeButton do that with CheckRadioButton. The extra style carries WS_GROUP for the first
// button of a set.
constexpr DialogControl radioButton(int id, const char* text, short x, short y, DWORD extra = 0) {
    return {ControlClass::Button, id, text, x, y, 45, 10, child | BS_RADIOBUTTON | extra};
}
// BS_AUTOCHECKBOX flips its own mark on a click, so clickCheckBox flips only the setting. The two
// agree because refreshConfigDialog first sets the mark from that setting.
constexpr DialogControl checkBox(int id, const char* text, short x, short y, short width,
                                 short height) {
    return {
        ControlClass::Button, id, text, x, y, width, height, child | BS_AUTOCHECKBOX | WS_TABSTOP};
}
// ES_NUMBER accepts only typed digits, so neither a minus sign nor a decimal point can be keyed
// in, though text set by the program may hold them. The box starts empty and is filled by
// refreshConfigDialog.
constexpr DialogControl numberBox(int id, short x, short y, short width) {
    return {
        ControlClass::Edit, id, "", x, y, width, 10, child | ES_NUMBER | WS_BORDER | WS_TABSTOP};
}
// The extra style takes the place of SS_LEFT, so a caller that passes SS_NOTIFY names its
// alignment with it. Give an id only to a label that code must find again.
constexpr DialogControl label(const char* text, short x, short y, short width = 40,
                              short height = 8, DWORD extra = SS_LEFT, int id = IDC_STATIC) {
    return {ControlClass::Static, id, text, x, y, width, height, child | extra};
}
// The default width suits the preset columns. The bottom row passes 50 to match defaultButton:
// starting at 11, 109, 207 and 305, its buttons stand 48 units apart.
constexpr DialogControl pushButton(int id, const char* text, short x, short y, short width = 45) {
    return {ControlClass::Button, id, text, x, y, width, 14, child | BS_PUSHBUTTON | WS_TABSTOP};
}
constexpr DialogControl defaultButton(int id, const char* text, short x, short y) {
    // BS_DEFPUSHBUTTON makes this the button that Enter presses, so a dialog should have just one.
    return {ControlClass::Button, id, text, x, y, 50, 14, child | BS_DEFPUSHBUTTON | WS_TABSTOP};
}

// Keep each radio set together with its WS_GROUP button first, since that style marks where a set
// begins. Ids other than IDC_STATIC must be unique: isEditBox searches this array and goes by the
// class of the first match. The "#" of the priority label gives way to the level's name when the
// dialog is refreshed.
constexpr DialogControl configControls[] = {
    groupBox("View Mode", 5, 5, 135, 35),
    radioButton(idModeExplode, "Explode", 10, 15, WS_GROUP),
    radioButton(idModeWave1, "Wave1", 10, 25),
    radioButton(idModeWave2, "Wave2", 55, 15),
    radioButton(idModeWave3, "Wave3", 55, 25),

    groupBox("Texturing Options", 5, 45, 135, 100),
    checkBox(idLinearFiltering, "Linear Filtering", 15, 60, 65, 10),
    groupBox("Width", 10, 74, 60, 65),
    radioButton(idWidth128, "128", 15, 85, WS_GROUP),
    radioButton(idWidth256, "256", 15, 95),
    radioButton(idWidth512, "512", 15, 105),
    radioButton(idWidth1024, "1024", 15, 115),
    radioButton(idWidth2048, "2048", 15, 125),
    groupBox("Height", 75, 74, 60, 65),
    radioButton(idHeight128, "128", 81, 84, WS_GROUP),
    radioButton(idHeight256, "256", 81, 94),
    radioButton(idHeight512, "512", 81, 104),
    radioButton(idHeight1024, "1024", 81, 114),
    radioButton(idHeight2048, "2048", 81, 124),

    groupBox("Wave Options", 150, 5, 80, 140),
    label("Amplitude", 160, 20),
    numberBox(idAmplitude, 200, 20, 25),
    label("Freq1", 160, 35),
    numberBox(idFrequency1, 200, 35, 25),
    label("Freq2", 160, 50),
    numberBox(idFrequency2, 200, 50, 25),
    label("OffsetX", 160, 65),
    numberBox(idOffsetX, 200, 65, 25),
    label("OffsetY", 160, 80),
    numberBox(idOffsetY, 200, 80, 25),
    label("SizeX", 160, 95),
    numberBox(idSizeX, 200, 95, 25),
    label("SizeY", 160, 110),
    numberBox(idSizeY, 200, 110, 25),
    checkBox(idSmoothShading, "Smooth Shading", 155, 125, 70, 10),

    groupBox("General Options", 5, 150, 75, 45),
    label("X Divisions", 10, 166),
    numberBox(idXDivisions, 50, 166, 25),
    label("Y Divisions", 10, 180),
    numberBox(idYDivisions, 50, 180, 25),

    groupBox("Explode Options", 5, 205, 75, 45),
    checkBox(idEnableTrails, "Enable Trails", 15, 220, 60, 8),
    label("Children", 15, 235, 30, 8),
    numberBox(idChildren, 45, 235, 25),

    groupBox("Movement Options", 90, 150, 140, 100),
    checkBox(idEnableMovement, "Enable Movement", 100, 166, 80, 10),
    label("Amplitude", 140, 180, 40, 10),
    label("Time", 185, 180, 40, 10),
    label("RotationX", 95, 191),
    numberBox(idRotX0, 140, 191, 40),
    numberBox(idRotX1, 185, 191, 40),
    label("RotationY", 95, 206),
    numberBox(idRotY0, 140, 206, 40),
    numberBox(idRotY1, 185, 206, 40),
    label("RotationZ", 95, 220),
    numberBox(idRotZ0, 140, 220, 40),
    numberBox(idRotZ1, 185, 220, 40),
    label("Zoom", 95, 235),
    numberBox(idZoom0, 140, 235, 40),
    numberBox(idZoom1, 185, 235, 40),

    {ControlClass::Trackbar, idPriorityTrackbar, "", 270, 190, 90, 15,
     child | TBS_NOTICKS | TBS_BOTH | WS_TABSTOP},
    label("Thread priority", 240, 190, 25, 20),
    label("#", 280, 205, 75, 8, SS_RIGHT, idPriorityLabel),

    groupBox("Presets", 240, 5, 55, 175),
    pushButton(idExplode1, "Explode1", 245, 20),
    pushButton(idExplode2, "Explode2", 245, 40),
    pushButton(idExplode3, "Explode3", 245, 60),
    pushButton(idExplode4, "Explode4", 245, 80),
    pushButton(idWave1, "Wave1", 245, 100),
    pushButton(idWave2, "Wave2", 245, 120),
    pushButton(idWave3, "Wave3", 245, 140),
    pushButton(idWave4, "Wave4", 245, 160),

    groupBox("User Presets", 305, 5, 55, 175),
    pushButton(idSave1, "Save 1", 310, 20),
    pushButton(idRecall1, "Recall 1", 310, 40),
    pushButton(idSave2, "Save 2", 310, 60),
    pushButton(idRecall2, "Recall 2", 310, 80),
    pushButton(idSave3, "Save 3", 310, 100),
    pushButton(idRecall3, "Recall 3", 310, 120),
    pushButton(idSave4, "Save 4", 310, 140),
    pushButton(idRecall4, "Recall 4", 310, 160),

    pushButton(idDefaults, "Defaults", 11, 260, 50),
    pushButton(idAbout, "About", 109, 260, 50),
    pushButton(IDCANCEL, "Cancel", 207, 260, 50),
    defaultButton(IDOK, "OK", 305, 260),
};

// Tab order is kept apart from the order of the controls above; idRotX1 comes before idRotX0 here,
// for instance. Each control with WS_TABSTOP is listed once, so a new one belongs here too. The
// radio buttons lack that style and are left out.
constexpr int configTabOrder[] = {
    IDOK,
    IDCANCEL,
    idAbout,
    idPriorityTrackbar,
    idDefaults,
    idEnableTrails,
    idRotX1,
    idRotX0,
    idRotY1,
    idRotY0,
    idRotZ1,
    idRotZ0,
    idZoom1,
    idZoom0,
    idEnableMovement,
    idXDivisions,
    idYDivisions,
    idAmplitude,
    idFrequency1,
    idFrequency2,
    idOffsetX,
    idOffsetY,
    idSizeX,
    idSizeY,
    idLinearFiltering,
    idExplode1,
    idExplode2,
    idExplode4,
    idWave1,
    idWave2,
    idWave3,
    idWave4,
    idChildren,
    idExplode3,
    idRecall1,
    idSave2,
    idRecall2,
    idSave3,
    idRecall3,
    idSave4,
    idRecall4,
    idSave1,
    idSmoothShading,
};

// The size, 367 by 282 dialog units, must enclose the outermost controls: the "User Presets" frame
// ends at 305 + 55 = 360 across and the bottom buttons at 260 + 14 = 274 down. The counts come
// from the arrays, so a new control needs no change here.
constexpr DialogTemplate configDialog = {configDialogId,
                                         "Quorvane Configuration",
                                         dialogFont,
                                         dialogFontPoints,
                                         367,
                                         282,
                                         modalPopup,
                                         configControls,
                                         std::size(configControls),
                                         configTabOrder,
                                         std::size(configTabOrder)};

// The two links are static labels, which report clicks only with SS_NOTIFY; without it
// aboutDialogProc would get no command to open them. The web link's text here is provisional:
// WM_INITDIALOG replaces it with the address worked out from the program's folder.
constexpr DialogControl aboutControls[] = {
    label("Quorvane 3D OpenGL Screen Saver", 20, 10, 180, 10, SS_CENTER),
    label(aboutCreditLine, 75, 25, 70, 8, SS_CENTER, idCreditLine),
    label(aboutMailAddress, 50, 40, 120, 8, SS_CENTER | SS_NOTIFY, idMailLink),
    label(aboutWebAddress, 10, 50, 195, 8, SS_CENTER | SS_NOTIFY, idWebLink),
    label("Version 1.4", 85, 65, 45, 8, SS_CENTER, idVersionText),
    defaultButton(IDOK, "OK", 85, 90),
};

// The links have no WS_TABSTOP, so OK is the one stop.
constexpr int aboutTabOrder[] = {IDOK};

constexpr DialogTemplate aboutDialog = {aboutDialogId,
                                        "About Quorvane",
                                        dialogFont,
                                        dialogFontPoints,
                                        222,
                                        116,
                                        modalPopup,
                                        aboutControls,
                                        std::size(aboutControls),
                                        aboutTabOrder,
                                        std::size(aboutTabOrder)};

// A template must be listed here to be reachable through programResources.
constexpr const DialogTemplate* dialogs[] = {&configDialog, &aboutDialog};

constexpr StringResource strings[] = {{saverNameStringId, "Quorvane"}};

// The icon: a wall of boxes with one breaking loose and a spark beside it.
constexpr const char* iconRows[] = {
    "                ", "aaaaaaaaaaaaa   ", "abbbabbbabbba   ", "abbbabbbabbba dd",
    "aaaaaaaaaaaaa dd", "abbbabbba       ", "abbbabbba  aaaaa", "aaaaaaaaa  accca",
    "abbbabbba  accca", "abbbabbba  aaaaa", "aaaaaaaaaaaaa   ", "abbbabbbabbba   ",
    "abbbabbbabbba   ", "aaaaaaaaaaaaa   ", "                ", "                ",
};
// One colour for each of the letters a to d used in the rows.
constexpr DWORD iconPalette[] = {0xFF1C2A4A, 0xFF6FA8DC, 0xFFF4B942, 0xFFFFFFFF};

// The 16 by 16 is written by hand and must match the rows, 16 strings of 16 characters; only the
// palette's count follows its array.
constexpr IconResource icons[] = {
    {saverIconId, 16, 16, iconRows, iconPalette, std::size(iconPalette)}};
} // namespace

// A const at namespace scope is private to its source file by default; extern makes this one
// visible to the code that looks resources up. The tables it points to can stay in the unnamed
// namespace, since they are reached by address and not by name.
extern const ProgramResources programResources = {
    dialogs, std::size(dialogs), strings, std::size(strings), icons, std::size(icons)};
