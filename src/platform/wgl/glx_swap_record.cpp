// The process's one GlxSwapRecord.
#include "platform/wgl/glx_swap_record.h"

GlxSwapRecord glxSwapRecord;

void glxResetSwapRecord() {
    glxSwapRecord = GlxSwapRecord{};
}
