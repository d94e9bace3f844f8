// The process's one ScrnsaveTarget.
#include "platform/scrnsave/saver_target.h"

ScrnsaveTarget scrnsaveTarget;
