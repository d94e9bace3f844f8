// FrameCounter: frames drawn since the process started, the clock of the wave formulas.
#include "render/frame_driver.h"

std::uint32_t frameCounter = 0;
