// The process's one ScrnsaveTarget, and the run's seed it holds.
#include "platform/scrnsave/saver_target.h"

#include "platform/scrnsave/scrnsave.h"

#include <ctime>

ScrnsaveTarget scrnsaveTarget;

std::uint32_t scrnsaveRunSeed() {
    if (scrnsaveTarget.seeded)
        return scrnsaveTarget.seed;
    return static_cast<std::uint32_t>(std::time(nullptr));
}
