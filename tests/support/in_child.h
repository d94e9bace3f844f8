// SPDX-License-Identifier: MIT
// Running a piece of a test in a child process that an alarm ends: a call that would wait for
// ever then fails the test instead of hanging the suite.
#pragma once

#include <functional>
#include <string>

struct ChildOutcome {
    bool exited = false; // false when a signal (the alarm's, for one) ended the child
    int exitCode = -1;
    std::string errorOutput; // what the child wrote on stderr
};

// A few seconds: far longer than any call under test needs, short enough for the suite.
constexpr unsigned childAlarmSeconds = 5;

// Runs body in a forked child whose exit code is body's result; meanwhile the test goes on
// with whileRunning, then waits for the child.
ChildOutcome runInChild(
    const std::function<int()>& body, const std::function<void()>& whileRunning = [] {});
