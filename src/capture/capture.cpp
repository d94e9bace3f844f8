// PLACEHOLDER: the desktop snapshot replaces this file.
#include "capture/capture.h"

void captureDesktop() {}

void createScreenTexture() {}
