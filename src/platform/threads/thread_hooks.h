// SPDX-License-Identifier: MIT
// What the thread services tell the host. The host supplies it.
#pragma once

// CreateThread could not start a thread (the system refused one: too many processes or
// threads, no memory); reason is the system's word for it. The run's drawing thread is the only
// one the system asks for, so the run is left without frames.
void hostThreadNotStarted(const char* reason);
