// SPDX-License-Identifier: MIT
// The entry point of quorvane-config, the configuration dialog's own program: quorvane hands it
// the command lines /c, /c:ID, --configure and none at all, with the same arguments.
#include "build_version.h"
#include "platform/dialogs/configuration_run.h"
#include "platform/posix/posix_write.h"
#include "platform/registry/regfile_store.h"
#include "platform/scrnsave/command_line.h"
#include "platform/scrnsave/scrnsave.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int ExitUsage = 255;
// OK is the user's own choice: it waits longer than a saver run's write-back for another
// process's hold on the store, but not for ever, and says so when it could not save.
constexpr auto SaveLockWait = std::chrono::seconds(3);

} // namespace

int main(int argc, char** argv) {
    const ScrnsaveParse parse = scrnsaveParseCommandLine(argc, argv);
    if (parse.ok && parse.command.mode == ScrnsaveMode::help) {
        std::printf("usage: quorvane-config [/c[:ID] | --configure]\n"
                    "The configuration dialog of quorvane(6), which quorvane starts for /c.\n\n"
                    "  /c[:ID], --configure, none   open the dialog (owned by the X window ID)\n"
                    "  -h, --help                   print this help and exit\n"
                    "  --version                    print the version and exit\n");
        return 0;
    }
    if (parse.ok && parse.command.mode == ScrnsaveMode::version) {
        std::printf("quorvane-config %s%s\n", QUORVANE_VERSION, QUORVANE_VERSION_NOTE);
        return 0;
    }
    if (!parse.ok || parse.command.mode != ScrnsaveMode::configure) {
        std::fprintf(stderr, "quorvane-config: %s; see 'quorvane-config --help'\n",
                     parse.ok ? "only the configuration dialog runs here" : parse.error.c_str());
        return ExitUsage;
    }
    XInitThreads();
    posixIgnoreFileSizeSignal();
    regfileSetLockWait(SaveLockWait);
    return RegisterDialogClasses(nullptr) ? scrnsaveRunConfiguration(parse.command.windowId) : 1;
}
