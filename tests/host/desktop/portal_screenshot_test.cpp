// SPDX-License-Identifier: MIT
// The desktop snapshot of a Wayland run on a compositor that copies nothing, as KDE's KWin: the
// desktop portal's screenshot, here from the tests' stand-in portal on a private session bus,
// through a real Wayland connection. Each way a portal can answer, the pixels that come out
// (the compositor's copy, the portal's picture or the program's own), and which files are left:
// the portal's file is read only when it is plainly a picture file of the user's own, and
// removed only when it is plainly the one the portal made for the call. Where no portal can
// answer, the run does not wait.
#include "host/desktop/own_picture.h"
#include "host/desktop/portal_screenshot.h"
#include "host/desktop/portal_screenshot_file.h"
#include "host/desktop/wayland_desktop_picture.h"

#include "support/environment_variable.h"
#include "support/ext_capture_compositor.h"
#include "support/portal_bus.h"
#include "support/root_picture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <optional>
#include <ostream>
#include <pthread.h>
#include <thread>

#include <cstring>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

// The compositor's output, the pictures written here and the snapshot share this size, so no
// scaling blurs pixels and results can be compared byte for byte.
constexpr int width = 64;
constexpr int height = 48;

// What the compositor draws: picture gives the eight bands, oneColour a flat grey of 40, 40, 40,
// which the run must pass over in favour of the portal.
enum class Copy { none, picture, oneColour };
enum class Shown { copy, portal, own };

// What a case makes before the call: a named pipe, a symbolic link to target, or a picture file.
struct Before {
    enum { pipe, link, picture } kind;
    std::string path;
    std::string target;
};

struct PortalCase {
    const char* id;
    Copy copy;
    // The stand-in's arguments; "@" stands for the case's folder.
    std::vector<std::string> portal;
    Shown shown;
    std::vector<std::string> absent; // afterwards
    std::vector<std::string> kept;   // afterwards, as they were
    std::vector<Before> before = {};
    bool needsRoot = false;
};

// Named by its id in the test's name and messages.
void PrintTo(const PortalCase& c, std::ostream* out) {
    *out << c.id;
}

std::string inFolder(const std::string& text, const std::string& folder) {
    std::string result;
    for (const char c : text)
        result += c == '@' ? folder : std::string(1, c);
    return result;
}

// Eight upright bands: the compositor's copy, told apart from the portal's quadrants.
Rgb bands(int x, int) {
    // Integer division gives bands 8 pixels wide, numbered 0 to 7: x = 63 gives 63 * 8 / 64 = 7,
    // thus red 224, green 31, blue 200. The largest product, 224, still fits a byte.
    const int band = x * 8 / width;
    return {static_cast<std::uint8_t>(band * 32), static_cast<std::uint8_t>(255 - band * 32),
            static_cast<std::uint8_t>(band % 2 * 200)};
}

bool writeQuadrantsPng(const std::string& path) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb colour = quadrantPicture(x, y, width, height);
            rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
        }
    png_image image;
    // libpng's simplified interface wants the structure zeroed, its opaque pointer null, before
    // the version and the other fields are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as they were
    // gathered above; RGB needs no colour map.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool make(const Before& before, const std::string& folder) {
    const std::string path = inFolder(before.path, folder);
    switch (before.kind) {
    case Before::pipe:
        return mkfifo(path.c_str(), 0600) == 0;
    case Before::link:
        // The target need not exist yet: symlink stores the text, and shot.png comes later, from
        // the portal.
        return symlink(inFolder(before.target, folder).c_str(), path.c_str()) == 0;
    case Before::picture:
        return writeQuadrantsPng(path);
    }
    return false;
}

// The snapshot's bytes (blue, green, red) that the shown source gives.
std::vector<std::uint8_t> expectedSnapshot(Shown shown) {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(width) * height * 3);
    // The cast comes before the division: 64 / 48 in integers would be 1, the ratio of a square,
    // instead of about 1.33.
    const RgbPicture own = pictureDrawOwn(width, height, static_cast<double>(width) / height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* drawn = own.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            const Rgb colour = shown == Shown::copy     ? bands(x, y)
                               : shown == Shown::portal ? quadrantPicture(x, y, width, height)
                                                        : Rgb{drawn[0], drawn[1], drawn[2]};
            // The order turns round here: a band pixel of red 224, green 31, blue 200 is stored as
            // 200, 31, 224.
            std::uint8_t* pixel = bytes.data() + (static_cast<size_t>(y) * width + x) * 3;
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    return bytes;
}

const char* nameOf(Shown shown) {
    return shown == Shown::copy     ? "the compositor's copy"
           : shown == Shown::portal ? "the portal's screenshot"
                                    : "the own picture";
}

// The snapshot against each source's; says which it shows instead.
::testing::AssertionResult snapshotShows(const std::vector<std::uint8_t>& snapshot, Shown shown) {
    if (snapshot == expectedSnapshot(shown))
        return ::testing::AssertionSuccess();
    // Reached only on a mismatch, so trying shown once more cannot match; a match with another
    // source tells which way the run took.
    for (const Shown other : {Shown::copy, Shown::portal, Shown::own})
        if (snapshot == expectedSnapshot(other))
            return ::testing::AssertionFailure()
                   << "the snapshot shows " << nameOf(other) << ", not " << nameOf(shown);
    return ::testing::AssertionFailure() << "the snapshot shows none of the pictures";
}

bool present(const std::string& path) {
    // lstat looks at the name itself and follows no link, so link.png counts as present whatever
    // becomes of its target. A failure of the call counts as absent.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

const std::string largerThanRead = std::to_string(portalScreenshotMaxBytes + 1);

// In most rows a portal picture that is shown is also removed, and a refused one is kept. Some
// rows part the two: FileFromBeforeTheCall and FileWithASecondName are shown but kept, while
// ScreenshotOfOneColour is removed although the own picture is shown. CompositorCopyFirst shows
// the copy and expects no shot.png in the folder.
const PortalCase portalCases[] = {
    {"CompositorCopyFirst",
     Copy::picture,
     {"--write", "@/shot.png"},
     Shown::copy,
     {"@/shot.png"},
     {}},
    {"CopyOfOneColour",
     Copy::oneColour,
     {"--write", "@/shot.png"},
     Shown::portal,
     {"@/shot.png"},
     {}},
    {"NoCopy", Copy::none, {"--write", "@/shot.png"}, Shown::portal, {"@/shot.png"}, {}},
    {"EscapedName",
     Copy::none,
     {"--write", "@/Screen shot 100% \xC3\xA9.png"},
     Shown::portal,
     {"@/Screen shot 100% \xC3\xA9.png"},
     {}},
    {"Localhost",
     Copy::none,
     {"--write", "@/shot.png", "--uri", "file://localhost@/shot.png"},
     Shown::portal,
     {"@/shot.png"},
     {}},
    {"AnotherHost",
     Copy::none,
     {"--write", "@/shot.png", "--uri", "file://elsewhere@/shot.png"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"AnotherScheme",
     Copy::none,
     {"--write", "@/shot.png", "--uri", "https://localhost@/shot.png"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"EscapedNul",
     Copy::none,
     {"--write", "@/shot.png", "--uri", "file://@/shot.png%00.jpg"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"Cancelled",
     Copy::none,
     {"--write", "@/shot.png", "--response", "1"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"Failed",
     Copy::none,
     {"--write", "@/shot.png", "--response", "2"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"MissingFile", Copy::none, {"--uri", "file://@/none.png"}, Shown::own, {}, {}},
    {"SymbolicLink",
     Copy::none,
     {"--write", "@/shot.png", "--uri", "file://@/link.png"},
     Shown::own,
     {},
     {"@/shot.png", "@/link.png"},
     {{Before::link, "@/link.png", "@/shot.png"}}},
    {"PipeNobodyWrites",
     Copy::none,
     {"--uri", "file://@/pipe"},
     Shown::own,
     {},
     {"@/pipe"},
     {{Before::pipe, "@/pipe", ""}}},
    {"PipeWithAPicture",
     Copy::none,
     {"--write", "@/pipe", "--into-pipe"},
     Shown::own,
     {},
     {"@/pipe"},
     {{Before::pipe, "@/pipe", ""}}},
    {"AnotherUsersFile",
     Copy::none,
     {"--write", "@/shot.png", "--give-away"},
     Shown::own,
     {},
     {"@/shot.png"},
     {},
     true},
    {"TooLarge",
     Copy::none,
     {"--write", "@/shot.png", "--grow", largerThanRead},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"Damaged",
     Copy::none,
     {"--write", "@/shot.png", "--content", "damaged"},
     Shown::own,
     {},
     {"@/shot.png"}},
    {"ScreenshotOfOneColour",
     Copy::none,
     {"--write", "@/shot.png", "--content", "one-colour"},
     Shown::own,
     {"@/shot.png"},
     {}},
    {"FileFromBeforeTheCall",
     Copy::none,
     {"--uri", "file://@/old.png"},
     Shown::portal,
     {},
     {"@/old.png"},
     {{Before::picture, "@/old.png", ""}}},
    {"FileWithASecondName",
     Copy::none,
     {"--write", "@/shot.png", "--second-name", "@/also.png"},
     Shown::portal,
     {},
     {"@/shot.png", "@/also.png"}},
    {"AnswerBeforeTheReply",
     Copy::none,
     {"--write", "@/shot.png", "--answer", "before-reply"},
     Shown::portal,
     {"@/shot.png"},
     {}},
    {"AnswerOnThePathTheReplyNames",
     Copy::none,
     {"--write", "@/shot.png", "--answer", "elsewhere"},
     Shown::portal,
     {"@/shot.png"},
     {}},
    {"StrangerAnswersFirst",
     Copy::none,
     {"--write", "@/shot.png", "--stranger", "@/stranger.png"},
     Shown::portal,
     {"@/shot.png"},
     {"@/stranger.png"}},
    {"NeighbourAnsweredFirst",
     Copy::none,
     {"--write", "@/shot.png", "--neighbour", "@/neighbour.png"},
     Shown::portal,
     {"@/shot.png"},
     {"@/neighbour.png"}},
};

class WaylandPortalSnapshot : public ::testing::TestWithParam<PortalCase> {};

TEST_P(WaylandPortalSnapshot, ShowsWhatThePortalMayGive) {
    const PortalCase& c = GetParam();
    if (c.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root; CI runs the tests as root";
    TempFolder folder("quorvane-portal-case");
    for (const Before& before : c.before)
        ASSERT_TRUE(make(before, folder.path())) << inFolder(before.path, folder.path());
    ExtCaptureCompositor compositor(
        {width, height, WL_SHM_FORMAT_XRGB8888, WL_OUTPUT_TRANSFORM_NORMAL,
         [&c](int x, int y) {
             return c.copy == Copy::oneColour ? Rgb{40, 40, 40} : bands(x, y);
         },
         c.copy != Copy::none});
    ASSERT_TRUE(compositor.started());
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.portal)
        arguments.push_back(inFolder(argument, folder.path()));
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN, arguments)) << bus.failure();
    // The session bus is found through this variable, so it must name the private bus before the
    // snapshot is taken; otherwise the tester's own session could be asked.
    const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());

    wl_display* display = wl_display_connect(compositor.socket().c_str());
    ASSERT_NE(display, nullptr);
    WaylandConnection connection;
    // EXPECT, since ASSERT would return at once and skip the release and the disconnect below.
    EXPECT_TRUE(waylandBindConnection(display, &connection));
    std::vector<std::uint8_t> snapshot(static_cast<size_t>(width) * height * 3);
    waylandStretchDesktop(connection, 0, width, height, width, height, snapshot.data());
    // What was bound on the connection has to go before wl_display_disconnect frees the display it
    // belongs to.
    waylandReleaseConnection(&connection);
    wl_display_disconnect(display);

    EXPECT_TRUE(snapshotShows(snapshot, c.shown));
    for (const std::string& path : c.absent)
        EXPECT_FALSE(present(inFolder(path, folder.path()))) << path << " is still there";
    for (const std::string& path : c.kept)
        EXPECT_TRUE(present(inFolder(path, folder.path()))) << path << " is gone";
}

INSTANTIATE_TEST_SUITE_P(Answers, WaylandPortalSnapshot, ::testing::ValuesIn(portalCases),
                         [](const ::testing::TestParamInfo<PortalCase>& tested) {
                             return std::string(tested.param.id);
                         });

// A limit far beyond the test's own (ctest ends a test after two minutes): a call that waited
// for it would fail the test.
constexpr std::chrono::hours noWait{1};

// Three ways to have no portal, each called with an hour's limit: the result must be empty, and
// coming back before ctest's own limit shows that the call did not wait.
TEST(PortalScreenshot, GivesUpAtOnceWhereNoPortalCanAnswer) {
    TempFolder folder("quorvane-portal-none");
    PortalBus emptyBus;
    ASSERT_TRUE(emptyBus.started()) << emptyBus.failure();
    const struct {
        const char* where;
        std::optional<std::string> address;
    } cases[] = {
        // sd-bus then looks for the user's bus in XDG_RUNTIME_DIR: an empty folder here.
        {"no session bus", std::nullopt},
        {"a bus address whose socket is gone", "unix:path=" + folder.path() + "/gone"},
        {"a session bus without the portal", emptyBus.address()},
    };
    // Set for the whole loop, so that the case without an address does not find the real user's
    // bus through the runtime folder.
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR", folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        EXPECT_TRUE(portalScreenshot(noWait).empty());
    }
}

TEST(PortalScreenshot, GivesUpWhenThePortalDoesNotAnswerWithinTheLimit) {
    TempFolder folder("quorvane-portal-silent");
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN,
                                {"--write", folder.path() + "/shot.png", "--answer", "never"}))
        << bus.failure();
    const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    EXPECT_TRUE(portalScreenshot(std::chrono::seconds(1)).empty());
}

// As the run's end (SIGTERM) does while the portal still asks its question: the wait ends, and
// the run goes on to its own picture and its end.
TEST(PortalScreenshot, GivesUpWhenASignalArrivesWhileItWaits) {
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN, {"--answer", "never"})) << bus.failure();
    const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // A handler that only returns, restarting what it interrupts, as the run's end handler.
    struct sigaction handler {};
    struct sigaction previous {};
    handler.sa_handler = [](int) {};
    // On Linux, SA_RESTART resumes an interrupted read but not a poll, which returns EINTR even
    // so; a wait built on poll still notices the signal.
    handler.sa_flags = SA_RESTART;
    sigemptyset(&handler.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &handler, &previous), 0);
    std::atomic<bool> returned{false};
    // Taken here because pthread_self inside the lambda would name the signalling thread.
    const pthread_t waiting = pthread_self();
    // Again and again, so that one comes while it waits.
    std::thread signaller([&returned, waiting] {
        while (!returned) {
            // Aims at the waiting thread; a signal sent to the whole process could be delivered to
            // another thread and leave the wait undisturbed.
            pthread_kill(waiting, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // ASSERT would not do here: returning early would destroy a thread that is still joinable,
    // which calls std::terminate.
    EXPECT_TRUE(portalScreenshot(noWait).empty());
    returned = true;
    // The join comes before the old handler is restored: SIGUSR1's default action ends the
    // process, so the signaller must have stopped sending by then.
    signaller.join();
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace

namespace {

// Whether the stand-in's --calls file has a line that says what.
bool noted(const std::string& calls, const std::string& what) {
    // Opened afresh at each call, so lines added since the last look are seen. A missing file
    // yields no lines and thus false.
    std::ifstream file(calls);
    for (std::string line; std::getline(file, line);) {
        if (line == what)
            return true;
    }
    return false;
}

TEST(PortalScreenshot, AnAnswerAfterTheLimitHasItsFileRemovedAtTheRunsEnd) {
    TempFolder folder("quorvane-portal-late");
    const std::string shot = folder.path() + "/shot.png";
    const std::string calls = folder.path() + "/calls";
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN,
                                {"--write", shot, "--answer-after", "600", "--calls", calls}))
        << bus.failure();
    const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // With a limit of 100 ms against an answer after 600 ms, the call gives up before the answer
    // arrives.
    EXPECT_TRUE(portalScreenshot(std::chrono::milliseconds(100)).empty());
    // Hang detection only: the answer comes about half a second after the call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!noted(calls, "answered") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop also ends at its deadline; this tells a noted answer from a timeout.
    ASSERT_TRUE(noted(calls, "answered"));
    // Without this check the last one would pass even if no file had been written.
    EXPECT_TRUE(present(shot)) << "the portal wrote no file";
    // Called directly in place of the run's end; it must deal with the answer that came too late
    // and remove its file.
    portalTidyLateAnswer();
    EXPECT_FALSE(present(shot)) << "the late answer's file is still there";
}

struct CancelCase {
    const char* id;
    // Whether the test creates the pictures folder. XDG_PICTURES_DIR names it either way, so its
    // existence is what decides about the message.
    bool folderThere;
    bool lineSaid;
};

void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.id;
}

class PortalCancelledAtOnce : public ::testing::TestWithParam<CancelCase> {};

TEST_P(PortalCancelledAtOnce, SaysOnceWhenThePicturesFolderIsMissing) {
    const CancelCase& c = GetParam();
    TempFolder folder("quorvane-portal-cancel");
    const std::string pictures = folder.path() + "/Pictures";
    if (c.folderThere) {
        ASSERT_EQ(mkdir(pictures.c_str(), 0700), 0);
    }
    const EnvironmentVariable picturesVariable("XDG_PICTURES_DIR", pictures);
    PortalBus bus;
    ASSERT_TRUE(bus.started()) << bus.failure();
    ASSERT_TRUE(bus.startPortal(QUORVANE_PORTAL_STAND_IN, {"--response", "1"})) << bus.failure();
    const EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(portalScreenshot(noWait).empty());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The whole text is compared, so the same line printed twice, or another line beside it, fails
    // as well.
    if (c.lineSaid)
        EXPECT_EQ(said, "quorvane: the desktop portal cancelled the screenshot at once; it may "
                        "need the pictures folder " +
                            pictures + ", which does not exist (the saver shows its own picture)\n");
    else
        EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(Folders, PortalCancelledAtOnce,
                         ::testing::Values(CancelCase{"FolderMissing", false, true},
                                           CancelCase{"FolderThere", true, false}),
                         [](const ::testing::TestParamInfo<CancelCase>& tested) {
                             return std::string(tested.param.id);
                         });

} // namespace
