// SPDX-License-Identifier: MIT
// How the explode effect keeps pace with a renderer that rasterises on threads of its own (Mesa's
// llvmpipe): it hands its batches of drawing over every so many pieces, so that those threads
// work while the rest of the frame is sent, and waits for them every so many trails, so that the
// batches queued behind them stay few. Neither changes a call of the drawing or a pixel.
#pragma once

struct RasteriserPacing {
    int piecesBetweenFlushes = 0; // 0: the frame is handed over whole, at its end
    int trailsBetweenWaits = 0;   // 0: never wait
};

// The pacing for the current context's renderer; needs the OpenGL context.
RasteriserPacing rasteriserPacingForRenderer();

// Sets the pacing and starts its counts afresh.
void setRasteriserPacing(const RasteriserPacing& pacing);

// After each piece drawn: flushes once every piecesBetweenFlushes pieces.
void rasteriserPacingAfterPiece();

// After each trail drawn: waits for the renderer once every trailsBetweenWaits trails.
void rasteriserPacingAfterTrail();
