// SPDX-License-Identifier: MIT
// The loss of the connection to the X server (the server ended or crashed, the user logged out)
// as an ordinary end of the program, on whichever thread meets it first. Xlib's default would
// call exit() from inside that thread's X call, while another thread may already be in exit():
// the process then crashes in its exit handlers. Instead every connection that x11OpenDisplay
// opens goes quietly dead: its calls return at once, the loss is recorded once, and the one
// who asked is told.
#pragma once

#include <X11/Xlib.h>

// Keeps a lost connection from ending the process; x11OpenDisplay calls it for each display.
void x11WatchConnectionLoss(Display* display);

// Whether any connection to the X server has been lost.
bool x11ConnectionLost();

// notify is called once, at the first loss, on the thread that met it and inside Xlib: it may
// only do what is safe there, such as writing to a pipe. nullptr for nobody.
void x11OnConnectionLost(void (*notify)());
