// SPDX-License-Identifier: MIT
// Gives the memory the run's threads have freed back to the system now and then, so that a run's
// resident size follows what it uses rather than the most it ever used.
#pragma once

// On the drawing thread after each swap: every 64 frames, returns the free pages of every
// allocation arena to the system.
void freedMemoryAfterSwap();
