// The configuration run, while the configuration dialog is not part of the program yet.
#include "platform/scrnsave/configuration_run.h"

#include <cstdio>

int scrnsaveRunConfiguration(unsigned long) {
    std::fputs("quorvane: the configuration dialog is not available yet; run with /s for a full-"
               "screen run or --help for the options\n",
               stderr);
    return 1;
}
