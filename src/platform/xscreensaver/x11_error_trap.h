// A scoped trap of X errors: while it lives, an X error raised by this process's requests is
// recorded instead of ending the process through Xlib's default handler.
#pragma once

#include <X11/Xlib.h>

class X11ErrorTrap {
  public:
    // Flushes what was asked before, so that earlier errors reach the handler they belong to,
    // then installs the recording handler.
    explicit X11ErrorTrap(Display* display);
    // Waits for the server's answers to everything asked under the trap, then puts the previous
    // handler back.
    ~X11ErrorTrap();

    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Syncs with the server and tells whether any request under the trap has failed so far.
    bool failed();

  private:
    Display* display;
    int (*previousHandler)(Display*, XErrorEvent*);
};
