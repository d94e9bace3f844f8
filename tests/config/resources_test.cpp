// SPDX-License-Identifier: MIT
// The program's resources as data: string 1, icon 100, and the two templates held against what
// they must hold: unique ids inside the dialog, the tab order, and a control for every setting.
#include "config/control_ids.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/resources.h"
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// Checks the resource data itself, without opening a dialog: the string, the icon's pixels and the
// two templates. The parameterised tests hold both templates to the same rules on size, ids and
// tab stops, and the ConfigTemplate tests add what only the configuration dialog must meet. There,
// settingControls links each name in settingFields to a control id, which controlOf then looks up
// in the template that dialogTemplate found.
const DialogTemplate& dialogTemplate(int id) {
    const DialogTemplate* found = findDialogTemplate(MAKEINTRESOURCEA(static_cast<WORD>(id)));
    EXPECT_NE(found, nullptr) << id;
    return *found;
}

// Returns the first control with the id, or nullptr. That is enough for numbered controls, whose
// ids are unique, but not for IDC_STATIC, which many share.
const DialogControl* controlOf(const DialogTemplate& dialog, int id) {
    for (std::size_t i = 0; i < dialog.controlCount; ++i) {
        if (dialog.controls[i].id == id) {
            return &dialog.controls[i];
        }
    }
    return nullptr;
}

TEST(Resources, StringOneIsTheSaversName) {
    char text[32];
    EXPECT_EQ(LoadStringA(nullptr, saverNameStringId, text, sizeof text), 8);
    EXPECT_STREQ(text, "Quorvane");
    // A buffer of 5 holds four characters and the terminator, and the result counts the characters
    // only: "Quor" and 4.
    EXPECT_EQ(LoadStringA(nullptr, saverNameStringId, text, 5), 4);
    EXPECT_STREQ(text, "Quor");
    // An id with no string gives 0 and also has to empty the buffer, which still holds "Quor" from
    // the call before.
    EXPECT_EQ(LoadStringA(nullptr, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST(Resources, IconHundredIsAFullPictureInItsPalette) {
    const IconResource* icon = findIconResource(saverIconId);
    ASSERT_NE(icon, nullptr);
    for (int y = 0; y < icon->height; ++y) {
        // Asserted, not just expected, because the loop below indexes the row up to the icon's
        // width and would run past the end of a shorter one.
        ASSERT_EQ(std::strlen(icon->rows[y]), static_cast<std::size_t>(icon->width)) << "row " << y;
        for (int x = 0; x < icon->width; ++x) {
            // A letter is an index into the palette counted from 'a', so 'c' is entry 2 and needs
            // a palette of at least 3. A space is allowed without any entry.
            const char colour = icon->rows[y][x];
            EXPECT_TRUE(colour == ' ' || (colour >= 'a' && static_cast<std::size_t>(colour - 'a') <
                                                               icon->paletteSize))
                << x << "," << y;
        }
    }
}

TEST(Resources, NoOtherTemplates) {
    EXPECT_EQ(findDialogTemplate(MAKEINTRESOURCEA(2005)), nullptr);
    EXPECT_EQ(findDialogTemplate("2003"), nullptr) << "templates are named by number";
}

// Here the case needs no table of rows, since the rules below are read from the template alone.
struct TemplateCase {
    const char* name;
    int id;
    const char* caption;
    short width, height;
};

void PrintTo(const TemplateCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class Template : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Template, CaptionFontSizeAndControlsInside) {
    const DialogTemplate& dialog = dialogTemplate(GetParam().id);
    EXPECT_STREQ(dialog.caption, GetParam().caption);
    EXPECT_STREQ(dialog.fontFace, "MS Sans Serif");
    EXPECT_EQ(dialog.fontPointSize, 8);
    EXPECT_EQ(dialog.width, GetParam().width);
    EXPECT_EQ(dialog.height, GetParam().height);
    // The mask picks out the three bits that must be set and leaves the template free to carry
    // other styles.
    EXPECT_EQ(dialog.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
              WS_POPUP | WS_CAPTION | WS_SYSMENU);
    std::set<int> ids;
    for (std::size_t i = 0; i < dialog.controlCount; ++i) {
        const DialogControl& control = dialog.controls[i];
        // IDC_STATIC is tested first, so shared static ids never enter the set. For the others,
        // insert reports false in second when the id is already there.
        EXPECT_TRUE(control.id == IDC_STATIC || ids.insert(control.id).second)
            << "id " << control.id << " twice";
        // Checks the far edge in dialog units: the configuration dialog's OK button ends at 305 +
        // 50 = 355, inside the width of 367.
        EXPECT_LE(control.x + control.width, dialog.width) << control.text;
        EXPECT_LE(control.y + control.height, dialog.height) << control.text;
    }
}

TEST_P(Template, TabStopsAreExactlyTheTabOrder) {
    const DialogTemplate& dialog = dialogTemplate(GetParam().id);
    std::set<int> tabStops;
    for (std::size_t i = 0; i < dialog.controlCount; ++i) {
        if ((dialog.controls[i].style & WS_TABSTOP) != 0) {
            tabStops.insert(dialog.controls[i].id);
        }
    }
    const std::set<int> ordered(dialog.tabOrder, dialog.tabOrder + dialog.tabOrderCount);
    // The set swallows repeats, so a difference in size reveals one: 43 entries with one id twice
    // would leave 42.
    EXPECT_EQ(ordered.size(), dialog.tabOrderCount) << "an id twice in the tab order";
    // Equality works both ways: a tab stop left out of the order fails, and so does an ordered
    // control without WS_TABSTOP.
    EXPECT_EQ(ordered, tabStops);
    EXPECT_EQ(dialog.tabOrder[0], IDOK);
    const DialogControl* ok = controlOf(dialog, IDOK);
    ASSERT_NE(ok, nullptr);
    // Button types are numbers within the masked bits, not separate flags, so the whole field is
    // compared.
    EXPECT_EQ(ok->style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

const TemplateCase templateCases[] = {
    {"Configuration", configDialogId, "Quorvane Configuration", 367, 282},
    {"About", aboutDialogId, "About Quorvane", 222, 116},
};

INSTANTIATE_TEST_SUITE_P(Templates, Template, ::testing::ValuesIn(templateCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ConfigTemplate, TabOrderIsTheResourcesOrder) {
    // The sequence matters here, where the test above compares only sets. It is not ascending:
    // 1016 comes before 1015, 1041 follows 1048, and 1071 and 1072 come before 1069.
    const std::vector<int> expected = {
        1,    2,    1016, 1015, 1024, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038,
        1039, 1040, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1041, 1025, 1026, 1064, 1065, 1066,
        1067, 1068, 1071, 1072, 1069, 1070, 1073, 1074, 1075, 1076, 1077, 1079, 1080};
    const DialogTemplate& dialog = dialogTemplate(configDialogId);
    EXPECT_EQ(std::vector<int>(dialog.tabOrder, dialog.tabOrder + dialog.tabOrderCount), expected);
}

// The control that shows each setting, and what kind of control it must be.
enum class Shown { editBox, checkBox, radioButtons, trackbar };

// For a setting shown by radio buttons, id names one button that stands for its group.
struct SettingControl {
    int id;
    Shown shown;
};

// The keys must equal the names in settingFields exactly. A setting added there needs an entry
// here, or EverySettingHasItsControl stops at it.
const std::map<std::string, SettingControl> settingControls = {
    {"Priority", {idPriorityTrackbar, Shown::trackbar}},
    {"x_div", {idXDivisions, Shown::editBox}},
    {"y_div", {idYDivisions, Shown::editBox}},
    {"xyAmplitude", {idAmplitude, Shown::editBox}},
    {"xyFrequency1", {idFrequency1, Shown::editBox}},
    {"xyFrequency2", {idFrequency2, Shown::editBox}},
    {"xySizeX", {idSizeX, Shown::editBox}},
    {"xySizeY", {idSizeY, Shown::editBox}},
    {"Mode", {idModeExplode, Shown::radioButtons}},
    {"genChildren", {idChildren, Shown::editBox}},
    {"xyGoraud", {idSmoothShading, Shown::checkBox}},
    {"useLinear", {idLinearFiltering, Shown::checkBox}},
    {"screenTextureWidth", {idWidth128, Shown::radioButtons}},
    {"screenTextureHeight", {idHeight128, Shown::radioButtons}},
    {"useTrails", {idEnableTrails, Shown::checkBox}},
    {"enableMovement", {idEnableMovement, Shown::checkBox}},
    {"rotX0", {idRotX0, Shown::editBox}},
    {"rotX1", {idRotX1, Shown::editBox}},
    {"rotY0", {idRotY0, Shown::editBox}},
    {"rotY1", {idRotY1, Shown::editBox}},
    {"rotZ0", {idRotZ0, Shown::editBox}},
    {"rotZ1", {idRotZ1, Shown::editBox}},
    {"zoom0", {idZoom0, Shown::editBox}},
    {"zoom1", {idZoom1, Shown::editBox}},
};

TEST(ConfigTemplate, EverySettingHasItsControl) {
    const DialogTemplate& dialog = dialogTemplate(configDialogId);
    for (const SettingField& field : settingFields) {
        const auto shown = settingControls.find(field.name);
        ASSERT_NE(shown, settingControls.end()) << field.name;
        const DialogControl* control = controlOf(dialog, shown->second.id);
        ASSERT_NE(control, nullptr) << field.name;
        switch (shown->second.shown) {
        case Shown::editBox:
            EXPECT_EQ(control->controlClass, ControlClass::Edit) << field.name;
            // ES_NUMBER must be set and ES_AUTOHSCROLL clear; without scrolling, an edit control
            // takes no more text than fits its width.
            EXPECT_EQ(control->style & (ES_NUMBER | ES_AUTOHSCROLL), ES_NUMBER) << field.name;
            break;
        case Shown::checkBox:
            EXPECT_EQ(control->controlClass, ControlClass::Button) << field.name;
            EXPECT_EQ(control->style & BS_TYPEMASK, BS_AUTOCHECKBOX) << field.name;
            break;
        case Shown::radioButtons:
            EXPECT_EQ(control->controlClass, ControlClass::Button) << field.name;
            // Must be BS_RADIOBUTTON and not the automatic type, so the dialog procedure decides
            // which button is checked.
            EXPECT_EQ(control->style & BS_TYPEMASK, BS_RADIOBUTTON) << field.name;
            EXPECT_EQ(control->style & WS_TABSTOP, 0u) << field.name;
            break;
        case Shown::trackbar:
            EXPECT_EQ(control->controlClass, ControlClass::Trackbar) << field.name;
            break;
        }
    }
}
} // namespace
