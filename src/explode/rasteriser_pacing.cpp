// SPDX-License-Identifier: MIT
// llvmpipe bins a frame's drawing on the drawing thread and rasterises it on its own threads only
// once it is flushed: a wall of many small boxes is binned, then rasterised, one after the other,
// and on many cores the binning alone bounds the frame. A flush every few dozen boxes lets the
// threads rasterise what is binned while the rest is binned.
// llvmpipe also queues a batch whenever its threads fall behind, and keeps the memory of the most
// batches it ever had queued for the rest of the run: the thousands of small clouds of a frame
// with trails outrun its threads, so that memory grew for hours. Waiting for it every so many
// trails holds the queue short.
// Both intervals were chosen by measuring the frame rate and the memory against the unpaced run.
#include "explode/rasteriser_pacing.h"

#include <GL/gl.h>

#include <cstring>

namespace {

constexpr RasteriserPacing ThreadedRasteriserPacing{64, 200};

RasteriserPacing pacing;
int piecesSinceFlush = 0;
int trailsSinceWait = 0;

} // namespace

RasteriserPacing rasteriserPacingForRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr)
        return ThreadedRasteriserPacing;
    return RasteriserPacing{};
}

void setRasteriserPacing(const RasteriserPacing& newPacing) {
    pacing = newPacing;
    piecesSinceFlush = 0;
    trailsSinceWait = 0;
}

void rasteriserPacingAfterPiece() {
    if (pacing.piecesBetweenFlushes != 0 && ++piecesSinceFlush >= pacing.piecesBetweenFlushes) {
        glFlush();
        piecesSinceFlush = 0;
    }
}

void rasteriserPacingAfterTrail() {
    if (pacing.trailsBetweenWaits != 0 && ++trailsSinceWait >= pacing.trailsBetweenWaits) {
        glFinish();
        trailsSinceWait = 0;
    }
}
