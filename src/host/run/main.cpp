// The program's entry point, the screen-saver library's WinMain: reads the command line and
// starts a saver run or a configuration run.
#include "platform/scrnsave/command_line.h"
#include "platform/dialogs/configuration_run.h"
#include "platform/scrnsave/saver_run.h"
#include "platform/scrnsave/scrnsave.h"
#include "host/xscreensaver/xscreensaver_prefs.h"
#include "host/xscreensaver/xscreensaver_register.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

// A command line the saver cannot serve ends the process with -1.
constexpr int kExitUsage = 255;

} // namespace

int main(int argc, char** argv) {
    XInitThreads();
    const ScrnsaveParse parse = scrnsaveParseCommandLine(argc, argv);
    if (!parse.ok) {
        std::fprintf(stderr, "quorvane: %s; %s\n", parse.error.c_str(),
                     scrnsaveUsageLine().c_str());
        return kExitUsage;
    }
    const ScrnsaveCommand& command = parse.command;
    if (command.mode == ScrnsaveMode::help) {
        scrnsavePrintHelp(stdout);
        return 0;
    }
    if (command.mode == ScrnsaveMode::version) {
        std::printf("quorvane %s\n", QUORVANE_VERSION);
        return 0;
    }
    if (command.mode == ScrnsaveMode::registerXScreenSaver) {
        std::string message;
        const int status = xscreensaverRegisterHack(xscreensaverUserFile(), message);
        std::fprintf(status == 0 ? stdout : stderr, "quorvane: %s\n", message.c_str());
        return status;
    }
    if (command.hostWindowId != 0 || command.root)
        return scrnsaveRunSaver(command);
    switch (command.mode) {
    case ScrnsaveMode::help:
    case ScrnsaveMode::version:
    case ScrnsaveMode::passwordChange:
    case ScrnsaveMode::registerXScreenSaver:
        return 0;
    case ScrnsaveMode::fullScreen:
    case ScrnsaveMode::preview:
        return scrnsaveRunSaver(command);
    case ScrnsaveMode::configure:
        break;
    }
    return RegisterDialogClasses(nullptr) ? scrnsaveRunConfiguration(command.windowId) : 1;
}
