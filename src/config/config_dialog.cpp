// SPDX-License-Identifier: MIT
// The configuration dialog's procedure. The Settings record is the dialog's only state: every
// control but the trackbar writes its setting the moment it changes, so OK only has to save;
// the trackbar's position becomes Priority on OK. Which control shows which setting is written
// beside the setting, in settings/settings_list.h. An OK that cannot save says why in a message
// box and leaves the dialog open as it is: OK again, or Cancel to leave without saving.
#include "config/config_dialog.h"

#include "common/wave_centre.h"
#include "config/about_dialog.h"
#include "config/builtin_presets.h"
#include "config/control_ids.h"
#include "platform/dialogs/commctrl.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/resources.h"
#include "platform/registry/registry.h"
#include "settings/setting_codec.h"
#include "settings/settings.h"
#include "settings/settings_list.h"
#include "settings/settings_store.h"
#include "settings/user_presets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int priorityLevels = 6;
constexpr const char* priorityTexts[priorityLevels] = {
    "Lowest", "Below Normal", "Normal", "Above Normal", "Highest", "Time Critical"};
constexpr int trackbarLineSize = 1;
constexpr int trackbarPageSize = 1;

// GetDlgItemTextA's buffer for an edit box: at most 9 characters are read.
constexpr int editTextBufferSize = 10;

// Room for the account of a failed save, which names the store file, and for the saver's name.
constexpr int failureTextSize = 2048;
constexpr int captionSize = 64;

#define SETTING_CONTROL(fieldName, kind, defaultValue, control) id##control,
// settingControls[i] is the control that shows settingFields[i].
constexpr int settingControls[settingCount] = {QUORVANE_SETTINGS(SETTING_CONTROL)};
#undef SETTING_CONTROL

// The order in which the refresh sets the edit boxes' texts.
constexpr int editBoxRefreshOrder[] = {
    idXDivisions, idYDivisions, idChildren, idAmplitude, idFrequency1, idFrequency2,
    idOffsetX,    idOffsetY,    idSizeX,    idSizeY,     idRotX0,      idRotX1,
    idRotY0,      idRotY1,      idRotZ0,    idRotZ1,     idZoom0,      idZoom1,
};

// The setting that the control shows, or null for a control that shows none.
const SettingField* settingOfControl(int id) {
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (settingControls[i] == id)
            return &settingFields[i];
    }
    return nullptr;
}

// The two boxes of the wave centre, which is not a setting.
float* centreOfControl(int id) {
    return id == idOffsetX ? &OffsetX : id == idOffsetY ? &OffsetY : nullptr;
}

bool isEditBox(int id) {
    const DialogTemplate* dialogTemplate = findDialogTemplate(MAKEINTRESOURCEA(configDialogId));
    for (std::size_t k = 0; k < dialogTemplate->controlCount; ++k) {
        const DialogControl& control = dialogTemplate->controls[k];
        if (control.id == id)
            return control.controlClass == ControlClass::Edit;
    }
    return false;
}

struct SizeButton {
    int id;
    std::int32_t size;
};

struct SizeGroup {
    int firstId, lastId;
    std::int32_t SettingsRecord::*size;
    SizeButton buttons[5];
};

constexpr SizeGroup widthGroup = {idWidth128,
                                  idWidth2048,
                                  &SettingsRecord::screenTextureWidth,
                                  {{idWidth128, 128},
                                   {idWidth256, 256},
                                   {idWidth512, 512},
                                   {idWidth1024, 1024},
                                   {idWidth2048, 2048}}};
constexpr SizeGroup heightGroup = {idHeight128,
                                   idHeight2048,
                                   &SettingsRecord::screenTextureHeight,
                                   {{idHeight128, 128},
                                    {idHeight256, 256},
                                    {idHeight512, 512},
                                    {idHeight1024, 1024},
                                    {idHeight2048, 2048}}};

struct UserPresetButton {
    int id;
    int slot;
    bool store;
};

constexpr UserPresetButton userPresetButtons[] = {
    {idSave1, 0, true},    {idSave2, 1, true},    {idSave3, 2, true},    {idSave4, 3, true},
    {idRecall1, 0, false}, {idRecall2, 1, false}, {idRecall3, 2, false}, {idRecall4, 3, false},
};

// The C library's atoi over the box's first 9 characters; they cannot overflow an int.
int readEditBox(HWND dialog, int id) {
    char text[editTextBufferSize];
    GetDlgItemTextA(dialog, id, text, editTextBufferSize);
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

void setEditBox(HWND dialog, int id, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetDlgItemTextA(dialog, id, text);
}

void showPriorityText(HWND dialog, LRESULT position) {
    if (position >= 0 && position < priorityLevels) {
        SendDlgItemMessageA(dialog, idPriorityLabel, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(priorityTexts[position]));
    }
}

// The view-mode button of a Mode, or 0, which names no button, for a Mode that none offers.
int modeButton(std::int32_t mode) {
    return mode >= 0 && mode <= idModeWave3 - idModeExplode ? idModeExplode + mode : 0;
}

void checkSizeGroup(HWND dialog, const SizeGroup& group) {
    for (const SizeButton& button : group.buttons) {
        if (Settings.*group.size == button.size) {
            CheckRadioButton(dialog, group.firstId, group.lastId, button.id);
        }
    }
}

bool clickSizeButton(HWND dialog, const SizeGroup& group, int id) {
    for (const SizeButton& button : group.buttons) {
        if (button.id == id) {
            Settings.*group.size = button.size;
            CheckRadioButton(dialog, group.firstId, group.lastId, id);
            return true;
        }
    }
    return false;
}

bool clickCheckBox(int id, WORD code) {
    const SettingField* field = settingOfControl(id);
    if (field == nullptr || field->kind != SettingKind::Flag)
        return false;
    if (code == BN_CLICKED) {
        std::int32_t& flag = integerSetting(Settings, *field);
        flag = flag == 0 ? 1 : 0;
    }
    return true;
}

bool readEditBoxSetting(HWND dialog, int id) {
    if (float* centre = centreOfControl(id)) {
        *centre = static_cast<float>(readEditBox(dialog, id));
        return true;
    }
    const SettingField* field = settingOfControl(id);
    if (field == nullptr || !isEditBox(id))
        return false;
    const int value = readEditBox(dialog, id);
    if (field->kind == SettingKind::Float)
        floatSetting(Settings, *field) = static_cast<float>(value);
    else
        integerSetting(Settings, *field) = value;
    return true;
}

bool pressUserPresetButton(HWND dialog, int id) {
    for (const UserPresetButton& button : userPresetButtons) {
        if (button.id != id) {
            continue;
        }
        if (button.store) {
            storeUserPreset(button.slot);
        } else {
            recallUserPreset(button.slot);
            refreshConfigDialog(dialog);
        }
        return true;
    }
    return false;
}

void tellSaveFailed(HWND dialog, LSTATUS status) {
    char reason[failureTextSize];
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(status), 0, reason, sizeof reason, nullptr) == 0)
        std::snprintf(reason, sizeof reason, "The settings could not be saved (error %ld).",
                      static_cast<long>(status));
    char text[failureTextSize + 128];
    std::snprintf(text, sizeof text,
                  "%s\n\nThe dialog keeps what you set: press OK to try again, or Cancel to "
                  "leave without saving.",
                  reason);
    char caption[captionSize];
    LoadStringA(nullptr, saverNameStringId, caption, sizeof caption);
    MessageBoxA(dialog, text, caption, MB_OK | MB_ICONERROR);
}

void pressOk(HWND dialog) {
    Settings.Priority = static_cast<std::uint32_t>(
        SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0));
    // The user chose what the dialog shows, over whatever another process saved meanwhile.
    const LSTATUS status = saveAllSettings();
    if (status != ERROR_SUCCESS) {
        tellSaveFailed(dialog, status);
        return;
    }
    EndDialog(dialog, IDOK);
}

void handleCommand(HWND dialog, int id, WORD code) {
    if (id == IDOK) {
        pressOk(dialog);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if (id == idAbout) {
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(aboutDialogId), dialog, aboutDialogProc, 0);
    } else if (id >= idModeExplode && id <= idModeWave3) {
        Settings.Mode = id - idModeExplode;
        CheckRadioButton(dialog, idModeExplode, idModeWave3, id);
    } else {
        // Each handler takes its own ids and leaves the others to the next; an id that none
        // takes does nothing.
        const bool taken = applyBuiltinPreset(dialog, id) || pressUserPresetButton(dialog, id) ||
                           clickCheckBox(id, code) || readEditBoxSetting(dialog, id) ||
                           clickSizeButton(dialog, widthGroup, id) ||
                           clickSizeButton(dialog, heightGroup, id);
        static_cast<void>(taken);
    }
}
} // namespace

void refreshConfigDialog(HWND dialog) {
    SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETRANGE, FALSE,
                        MAKELPARAM(0, priorityLevels - 1));
    SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPOS, TRUE,
                        static_cast<LPARAM>(Settings.Priority));
    SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETLINESIZE, 0, trackbarLineSize);
    SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_SETPAGESIZE, 0, trackbarPageSize);
    // The label names the thumb's level: for a Priority outside the six levels, the end at
    // which the trackbar put it, which is also what OK will save.
    showPriorityText(dialog, SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0));
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (settingFields[i].kind == SettingKind::Flag) {
            const bool on = integerSetting(Settings, settingFields[i]) != 0;
            SendDlgItemMessageA(dialog, settingControls[i], BM_SETCHECK,
                                on ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    CheckRadioButton(dialog, idModeExplode, idModeWave3, modeButton(Settings.Mode));
    checkSizeGroup(dialog, heightGroup);
    checkSizeGroup(dialog, widthGroup);
    for (int id : editBoxRefreshOrder) {
        if (const float* centre = centreOfControl(id)) {
            setEditBox(dialog, id, settingWholeNumber(*centre));
        } else {
            const SettingField& field = *settingOfControl(id);
            setEditBox(dialog, id,
                       field.kind == SettingKind::Float
                           ? settingWholeNumber(floatSetting(Settings, field))
                           : integerSetting(Settings, field));
        }
    }
}

BOOL ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitCommonControls();
        loadSettings();
        refreshConfigDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        handleCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, idPriorityTrackbar)) {
            showPriorityText(dialog,
                             SendDlgItemMessageA(dialog, idPriorityTrackbar, TBM_GETPOS, 0, 0));
        }
        return TRUE;
    default:
        return FALSE;
    }
}
