// SPDX-License-Identifier: MIT
// A round trip to the compositor that ends, whatever the compositor does: when it answers, when
// the connection fails, when a limit passes without an answer (a compositor that accepts the
// connection and never reads it, or one that is stopped), or when the run is told to end (its
// wake pipe, which a signal writes to, is readable; it stays so for the event loop).
#pragma once

#include <wayland-client.h>

#include <chrono>

enum class WaylandAnswer { answered, failed, silent, ended };

// How long a run waits for the first answer of a compositor it has just connected to.
constexpr std::chrono::milliseconds waylandFirstAnswerLimit{1000};
// How long it waits for any later one: a compositor that has answered once is slow, not gone.
constexpr std::chrono::milliseconds waylandAnswerLimit{5000};

// Sends a sync and dispatches the queue's events until its answer comes.
WaylandAnswer waylandRoundTrip(wl_display* display, std::chrono::milliseconds limit);
