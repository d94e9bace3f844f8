// PLACEHOLDER: the scene set-up replaces this file.
#include "render/scene.h"

void setupScene() {}
