#!/bin/bash
# Builds the saver and runs it full screen. On a machine without a display it runs in a private
# Xvfb instead and writes what it drew to PNG files, saying where.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
binary=build/default/src/quorvane

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$binary" /s
fi

out="$PWD/out"
mkdir -p "$out"
XVFB_SCREEN=1920x1080x24 scripts/with-display.sh --private \
  "$binary" /s --frames 60 --screenshot "$out/quorvane.png"
echo "No display: the saver ran in a private Xvfb; its last frame is $out/quorvane.png"
