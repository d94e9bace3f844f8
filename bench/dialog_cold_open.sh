#!/bin/bash
# SPDX-License-Identifier: MIT
# Times `quorvane /c` from the start of the process until its configuration dialog is mapped,
# five times, on the display in $DISPLAY (run it under scripts/with-display.sh --private).
# Usage: bench/dialog_cold_open.sh [path/to/quorvane]
set -euo pipefail

binary="${1:-build/default/src/quorvane}"
for run in 1 2 3 4 5; do
  config_home=$(mktemp -d)
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config_home" "$binary" /c 2>/dev/null &
  pid=$!
  until xwininfo -name "Quorvane Configuration" 2>/dev/null | grep -q IsViewable; do sleep 0.005; done
  end=$(date +%s%N)
  echo "run $run: $(( (end - start) / 1000000 )) ms to a mapped dialog"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$config_home"
done
