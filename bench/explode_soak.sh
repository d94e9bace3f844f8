#!/bin/bash
# Soak of the explode effect: tens of thousands of frames of the "Explode1" and "Explode4"
# presets' settings, as fast as they go, on a private Xvfb (1024 x 768 unless XVFB_SCREEN says
# otherwise). Every report line gives the piece count and its peak, the resident memory and the
# live display lists; the first (after warm-up) and last lines should agree on memory and lists.
# Usage: bench/explode_soak.sh [FRAMES [TRAIL_FRAMES]]   (default 50000 per preset, and 10000
# with trails on, which are about ten times slower on Mesa's software renderer)
set -euo pipefail
cd "$(dirname "$0")/.."

frames="${1:-50000}"
trail_frames="${2:-10000}"
cmake --preset default >/dev/null
cmake --build --preset default --target explode_run >/dev/null
runner=build/default/bench/explode_run
export XVFB_SCREEN="${XVFB_SCREEN:-1024x768x24}"

for preset in Explode1 Explode4; do
  scripts/with-display.sh --private \
    "$runner" "$preset" --warmup 1000 --frames "$frames" --report $((frames / 5))
  scripts/with-display.sh --private \
    "$runner" "$preset" --trails --warmup 1000 --frames "$trail_frames" --report $((trail_frames / 5))
done
