// SPDX-License-Identifier: MIT
// The loss of the connection to the X server (the server ended or crashed, the user logged out)
// as an ordinary end of the program, on whichever thread meets it first. Xlib's default would
// call exit() from inside that thread's X call, while another thread may already be in exit():
// the process then crashes in its exit handlers. Instead every connection that x11OpenDisplay
// opens goes quietly dead: its calls return at once, the loss is recorded once, and the one
// who asked is told.
//
// Some calls cannot be returned to once their connection is lost: XOpenDisplay, whose display
// has Xlib's default exit handler until it returns, and the GL driver's start on a display,
// which reads replies that no longer come (Mesa's glXGetFBConfigs then dereferences them). A loss
// met inside one of them (X11UnreturnableCall) does not return: a thread that the run can leave
// behind (X11LeftBehindOnLoss) tells its waiters and stops there for good, as the process ends
// without it; any other thread says so in one line and ends the process with status 1, as
// Xlib would have ended it, the settings not written back.
#pragma once

#include <X11/Xlib.h>

// Keeps a lost connection from ending the process; x11OpenDisplay calls it for each display.
void x11WatchConnectionLoss(Display* display);

// Whether any connection to the X server has been lost.
bool x11ConnectionLost();

// notify is called once, at the first loss, on the thread that met it and inside Xlib: it may
// only do what is safe there, such as writing to a pipe. nullptr for nobody.
void x11OnConnectionLost(void (*notify)());

// Marks the calling thread as inside a call that a lost connection cannot return to, for as
// long as it lives; display is the connection the call is made on, nullptr while it opens.
class X11UnreturnableCall {
  public:
    explicit X11UnreturnableCall(Display* display);
    ~X11UnreturnableCall();
    X11UnreturnableCall(const X11UnreturnableCall&) = delete;
    X11UnreturnableCall& operator=(const X11UnreturnableCall&) = delete;

  private:
    Display* const outerDisplay;
};

// The connection that the run's GL drawing is made on, from its opening to its close: a fault
// of the GL driver on the drawing thread while that server hangs up is the server's loss, met
// as inside an unreturnable call.
void x11DrawOn(Display* display);
void x11StopDrawingOn(Display* display);
// Marks the calling thread as the drawing thread, for the rest of its life.
void x11TreatFaultsAsLoss();

// Marks the calling thread, for as long as it lives, as one the run does not need to end: a
// loss inside an unreturnable call calls leftBehind (which must wake whoever waits for the
// thread's result, and not wait for it) and then stops the thread for good.
class X11LeftBehindOnLoss {
  public:
    explicit X11LeftBehindOnLoss(void (*leftBehind)());
    ~X11LeftBehindOnLoss();
    X11LeftBehindOnLoss(const X11LeftBehindOnLoss&) = delete;
    X11LeftBehindOnLoss& operator=(const X11LeftBehindOnLoss&) = delete;
};
