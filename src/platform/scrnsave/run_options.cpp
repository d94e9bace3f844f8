// SPDX-License-Identifier: MIT
// The process's one RunOptions, and the run's seed it gives.
#include "platform/scrnsave/run_options.h"

#include "platform/scrnsave/scrnsave.h"

#include <ctime>

namespace {

RunOptions options;

} // namespace

const RunOptions& runOptions() {
    return options;
}

void setRunOptions(const RunOptions& given) {
    options = given;
}

std::uint32_t scrnsaveRunSeed() {
    if (options.seeded)
        return options.seed;
    return static_cast<std::uint32_t>(std::time(nullptr));
}
