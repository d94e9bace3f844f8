// SPDX-License-Identifier: MIT
// The About box: how it closes, that it leaves the configuration dialog alone, that only its
// two links are drawn blue on the face colour, that it opens with no control focused, and that
// a click or double-click on a link starts the opener, which is reaped while the box is open.
#include "config/about_addresses.h"
#include "config/about_dialog.h"
#include "config_dialog_fixture.h"
#include "support/process_children.h"
#include "support/recording_opener.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {
// One way to close the About box and the result its dialog must then return. The name becomes the
// suffix of the test's name, so it has to be unique and made of letters and digits only.
struct CloseWay {
    const char* name;
    std::function<void(HWND)> close;
    INT_PTR result;
};

// GoogleTest finds this overload by argument lookup and prints the name in its messages; without
// it the struct would be dumped as raw bytes.
void PrintTo(const CloseWay& testCase, std::ostream* out) {
    *out << testCase.name;
}

// OK and Enter must both give IDOK, Escape and the window's close box both IDCANCEL. The keys go
// to the box itself, not to one of its controls.
const CloseWay closeWays[] = {
    {"OkButton", [](HWND about) { click(about, IDOK); }, IDOK},
    {"EnterKey", [](HWND about) { QTest::keyClick(dynamic_cast<QWidget*>(about), Qt::Key_Return); },
     IDOK},
    {"EscapeKey",
     [](HWND about) { QTest::keyClick(dynamic_cast<QWidget*>(about), Qt::Key_Escape); }, IDCANCEL},
    {"CloseBox", [](HWND about) { dynamic_cast<QWidget*>(about)->close(); }, IDCANCEL},
};

class AboutBoxClose : public ConfigDialogTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(AboutBoxClose, EndsWithItsResult) {
    // GetParam is static, so the lambda can read the case without capturing the test.
    const INT_PTR result =
        runDialog(aboutDialogId, aboutDialogProc, [](HWND about) { GetParam().close(about); });
    EXPECT_EQ(result, GetParam().result);
}

TEST_P(AboutBoxClose, LeavesTheConfigurationDialogAsItWas) {
    runConfigDialog([](HWND dialog) {
        typeInto(dialog, idAmplitude, "33");
        // Taken after the typing, so the record already holds the unsaved 33 and any later
        // difference comes from the About box.
        const SettingsRecord before = Settings;
        // The driver has to be in place before the click on idAbout, because that click opens the
        // box and the checks below it run once the box has closed.
        driveNextDialog([](HWND about) {
            EXPECT_NE(dynamic_cast<QWidget*>(about)->parentWidget(), nullptr)
                << "owned by the dialog";
            GetParam().close(about);
        });
        click(dialog, idAbout);
        EXPECT_EQ(std::memcmp(&before, &Settings, sizeof before), 0);
        EXPECT_EQ(controlText(dialog, idAmplitude), "33");
        EXPECT_TRUE(dynamic_cast<QWidget*>(dialog)->isVisible());
        click(dialog, IDCANCEL);
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxClose, ::testing::ValuesIn(closeWays),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// An owned window counts as active while its owner is, so the wait is for the box itself.
TEST_F(ConfigDialogTest, AboutBoxOpensWithNoControlFocused) {
    runConfigDialog([](HWND dialog) {
        driveNextDialog([](HWND about) {
            auto* box = dynamic_cast<QWidget*>(about);
            EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
            // The box itself must hold the focus: a focused child would fail here, and so would no
            // focus widget at all.
            EXPECT_EQ(QApplication::focusWidget(), box) << "no control has it";
            click(about, IDOK);
        });
        click(dialog, idAbout);
        click(dialog, IDCANCEL);
    });
}

// Counts the clearly blue pixels of an area given in the picture's coordinates. QRect's bottom and
// right are the last row and column inside the area, hence the <= in both loops; an empty area
// gives 0.
int bluePixels(const QImage& picture, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Pure blue (0, 0, 255) counts, while a half-blended edge pixel such as (128, 128,
            // 255) does not, so a link needs some solid strokes to be noticed.
            count += pixel.blue() > 200 && pixel.red() < 60 && pixel.green() < 60 ? 1 : 0;
        }
    }
    return count;
}

struct LabelColour {
    int id;
    bool link;
};

TEST_F(ConfigDialogTest, AboutBoxDrawsOnlyItsLinksBlueOnTheFace) {
    runDialog(aboutDialogId, aboutDialogProc, [](HWND about) {
        auto* box = dynamic_cast<QWidget*>(about);
        const QImage picture = box->grab().toImage();
        const QColor face = box->palette().color(QPalette::Window);
        for (const LabelColour label :
             {LabelColour{idCreditLine, false}, LabelColour{idMailLink, true},
              LabelColour{idWebLink, true}, LabelColour{idVersionText, false}}) {
            // geometry() is relative to the label's parent, so it fits the picture only while the
            // labels are direct children of the box and the picture has one pixel per unit.
            const QRect area = control(about, label.id)->geometry();
            // Works in both directions: a link needs at least one blue pixel, a plain label must
            // have none.
            EXPECT_EQ(bluePixels(picture, area) > 0, label.link) << label.id;
            // The corner pixel lies outside the text and shows whether the label's background
            // blends into the box.
            EXPECT_EQ(picture.pixelColor(area.topLeft()), face) << label.id;
        }
        EXPECT_EQ(bluePixels(picture, picture.rect()) > 0, true);
        click(about, IDOK);
    });
}

class AboutBoxOpener : public ConfigDialogTest {
  protected:
    // Built after the base class's configHome, whose path it takes, and destroyed before it.
    RecordingOpener opener{configHome.path()};
};

struct LinkCase {
    const char* name;
    int id;
    const char* address;
};

void PrintTo(const LinkCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class AboutBoxLink : public AboutBoxOpener, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AboutBoxLink, ClickStartsTheOpenerWithTheAddressAsItsOneArgument) {
    runDialog(aboutDialogId, aboutDialogProc, [](HWND about) {
        // The label's text is the address itself, so what the user reads is also what the opener
        // must receive.
        EXPECT_EQ(controlText(about, GetParam().id).toStdString(), GetParam().address);
        click(about, GetParam().id);
        EXPECT_TRUE(dynamic_cast<QWidget*>(about)->isVisible());
        click(about, IDOK);
    });
    EXPECT_EQ(opener.waitForRecord(), std::string("1\n") + GetParam().address + "\n");
}

// The second click of a double-click reaches the box as a double-click of its own.
TEST_P(AboutBoxLink, DoubleClickStartsTheOpenerWithTheAddress) {
    runDialog(aboutDialogId, aboutDialogProc, [](HWND about) {
        QWidget* link = control(about, GetParam().id);
        QTest::mouseDClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        EXPECT_TRUE(dynamic_cast<QWidget*>(about)->isVisible());
        click(about, IDOK);
    });
    EXPECT_EQ(opener.waitForRecord(), std::string("1\n") + GetParam().address + "\n");
}

// The opener ends at once; it is reaped while the box is still open, which stays open.
TEST_P(AboutBoxLink, TheOpenerLeavesNoZombieWhileTheBoxIsOpen) {
    runDialog(aboutDialogId, aboutDialogProc, [this](HWND about) {
        click(about, GetParam().id);
        // Waiting for the record first proves that the child has run; otherwise the zombie check
        // could pass before there was a child to reap.
        EXPECT_EQ(opener.waitForRecord(), std::string("1\n") + GetParam().address + "\n");
        EXPECT_TRUE(waitForNoZombieChild()) << "a zombie opener";
        EXPECT_TRUE(dynamic_cast<QWidget*>(about)->isVisible());
        click(about, IDOK);
    });
}

const LinkCase linkCases[] = {{"Mail", idMailLink, aboutMailAddress},
                              {"Web", idWebLink, aboutWebAddress}};

INSTANTIATE_TEST_SUITE_P(Links, AboutBoxLink, ::testing::ValuesIn(linkCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ConfigDialogTest, LinkWithoutAnOpenerChangesNothing) {
    const char* path = std::getenv("PATH");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string savedPath = path != nullptr ? path : "";
    // This fixture puts no opener into its private directory, so a search along PATH finds none.
    setenv("PATH", configHome.path().c_str(), 1);
    const INT_PTR result = runDialog(aboutDialogId, aboutDialogProc, [](HWND about) {
        click(about, idWebLink);
        click(about, idMailLink);
        EXPECT_TRUE(dynamic_cast<QWidget*>(about)->isVisible());
        click(about, IDOK);
    });
    // The environment belongs to the whole process, so PATH is put back for the tests that follow.
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(result, IDOK);
}

TEST(AboutAddresses, BelongToThisProject) {
    EXPECT_STREQ(aboutMailAddress, "mailto:?subject=Quorvane");
    // With start position 0, rfind can match only at the very beginning: 0 means the prefix is
    // there, npos that it is not.
    EXPECT_EQ(std::string(aboutWebAddress).rfind("file:///", 0), 0u);
    EXPECT_NE(std::string(aboutWebAddress).find("/doc/quorvane/README.md"), std::string::npos);
}
} // namespace
