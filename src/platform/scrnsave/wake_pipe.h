// SPDX-License-Identifier: MIT
// The pipe that wakes the event loop: SIGTERM, SIGINT and SIGHUP write 'S' to it, the frame that
// reaches the frame limit writes 'F' (scrnsaveEndRun).
#pragma once

struct ScrnsaveWakePipe {
    int readFd = -1;
    int writeFd = -1;
};

extern ScrnsaveWakePipe scrnsaveWakePipe;

// Opens the pipe and installs the signal handlers; false when the pipe cannot be had.
bool scrnsaveOpenWakePipe();
// Puts the default signal handlers back and closes the pipe.
void scrnsaveCloseWakePipe();

// From the drawing thread: ends the run as input would, once the event loop reads the pipe.
// Does nothing while no pipe is open.
void scrnsaveEndRun();
