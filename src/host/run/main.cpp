// SPDX-License-Identifier: MIT
// The program's entry point, the screen-saver library's WinMain: reads the command line once into
// the run's options and starts a saver run, or hands a configuration command line to the dialog
// program. Around a saver run the host reads the --desktop picture, opens the --y4m stream,
// prepares the frame record, the pacing and the projection's shape, and writes the screenshot
// once the run has ended.
#include "build_version.h"
#include "common/projection_shape.h"
#include "host/desktop/desktop_source.h"
#include "host/pacing/frame_pacing.h"
#include "host/png/screenshot_file.h"
#include "host/run/configuration_exec.h"
#include "host/run/run_frames.h"
#include "host/video/y4m_stream.h"
#include "host/xscreensaver/xscreensaver_prefs.h"
#include "host/xscreensaver/xscreensaver_register.h"
#include "platform/posix/posix_write.h"
#include "platform/posix/quoted_text.h"
#include "platform/scrnsave/command_line.h"
#include "platform/scrnsave/daemonize.h"
#include "platform/scrnsave/run_options.h"
#include "platform/scrnsave/saver_run.h"
#include "platform/threads/threads.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A command line the saver cannot serve ends the process with -1.
constexpr int ExitUsage = 255;
constexpr int ExitFailure = 1;

bool writeScreenshot(const std::string& path) {
    if (path.empty())
        return true;
    const std::string failure =
        screenshotWrite(path, runFrames.frameWidth, runFrames.frameHeight, runFrames.lastFrame);
    if (!failure.empty())
        std::fprintf(stderr, "quorvane: %s\n", failure.c_str());
    return failure.empty();
}

// Under XScreenSaver a run without pacing of its own is capped, so that it costs no more CPU
// than the hacks beside it; the other runs draw frames back to back.
RunOptions withHostPacing(RunOptions options) {
    if ((options.hostWindowId != 0 || options.root) && !options.pacingGiven)
        options.pacing.delayMicroseconds = runHostedDelayMicroseconds;
    return options;
}

int failWith(const std::string& message) {
    std::fprintf(stderr, "quorvane: %s\n", message.c_str());
    return ExitFailure;
}

// The files a run reads and writes besides the store, opened before it starts, so that one it
// cannot have ends the process before anything is drawn.
std::string openRunFiles(const RunOptions& options) {
    if (!desktopUsePictureFile(options.desktopPath))
        return "cannot read --desktop " + posixQuoted(options.desktopPath) +
               " as a PNG or JPEG picture";
    return options.y4mPath.empty() ? std::string() : y4mStreamOpen(options.y4mPath);
}

int runSaver(const ScrnsaveCommand& command) {
    if (command.run.daemonize) {
        if (const std::optional<int> waited = scrnsaveDaemonize())
            return *waited;
    }
    setRunOptions(withHostPacing(command.run));
    projectionShape =
        runOptions().windowAspect ? ProjectionShape::window : ProjectionShape::fixed4By3;
    runFramesReset();
    const std::string unopened = openRunFiles(runOptions());
    if (!unopened.empty())
        return failWith(unopened);
    framePacingStart(runOptions().pacing);
    int status = scrnsaveRunSaver(command);
    const std::string unwritten = y4mStreamClose();
    if (status == 0 && !unwritten.empty())
        status = failWith(unwritten);
    if (status == 0 && !writeScreenshot(runOptions().screenshotPath))
        status = ExitFailure;
    // A drawing thread held in the GL driver may still use the process's records: the process
    // ends at once, without their destructors.
    if (threadsLeftRunning()) {
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    XInitThreads();
    posixIgnoreFileSizeSignal();
    const ScrnsaveParse parse = scrnsaveParseCommandLine(argc, argv);
    if (!parse.ok) {
        std::fprintf(stderr, "quorvane: %s; see 'quorvane --help'\n", parse.error.c_str());
        return ExitUsage;
    }
    const ScrnsaveCommand& command = parse.command;
    if (command.mode == ScrnsaveMode::help) {
        scrnsavePrintHelp(stdout);
        return 0;
    }
    if (command.mode == ScrnsaveMode::version) {
        std::printf("quorvane %s%s\n", QUORVANE_VERSION, QUORVANE_VERSION_NOTE);
        return 0;
    }
    if (command.mode == ScrnsaveMode::registerXScreenSaver ||
        command.mode == ScrnsaveMode::unregisterXScreenSaver) {
        std::string message;
        const int status = command.mode == ScrnsaveMode::registerXScreenSaver
                               ? xscreensaverRegisterHack(xscreensaverUserFile(), message)
                               : xscreensaverUnregisterHack(xscreensaverUserFile(), message);
        std::fprintf(status == 0 ? stdout : stderr, "quorvane: %s\n", message.c_str());
        return status;
    }
    if (command.run.hostWindowId != 0 || command.run.root)
        return runSaver(command);
    switch (command.mode) {
    case ScrnsaveMode::help:
    case ScrnsaveMode::version:
    case ScrnsaveMode::passwordChange:
    case ScrnsaveMode::registerXScreenSaver:
    case ScrnsaveMode::unregisterXScreenSaver:
        return 0;
    case ScrnsaveMode::fullScreen:
    case ScrnsaveMode::preview:
    case ScrnsaveMode::windowed:
        return runSaver(command);
    case ScrnsaveMode::configure:
        break;
    }
    return hostExecConfiguration(argv);
}
