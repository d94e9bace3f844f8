#!/bin/bash
# SPDX-License-Identifier: MIT
# Frames per second of the four explode presets, with and without trails, full screen on a
# private 1920 x 1080 Xvfb (Mesa's software renderer), with the piece counts seen meanwhile.
# Usage: bench/explode_fps.sh [FRAMES]   (default 1500 frames after 300 of warm-up)
set -euo pipefail
cd "$(dirname "$0")/.."

frames="${1:-1500}"
cmake --preset default >/dev/null
cmake --build --preset default --target explode_run >/dev/null
runner=build/default/bench/explode_run

for preset in Explode1 Explode2 Explode3 Explode4; do
  for trails in "" --trails; do
    XVFB_SCREEN=1920x1080x24 scripts/with-display.sh --private \
      "$runner" "$preset" $trails --warmup 300 --frames "$frames"
  done
done
