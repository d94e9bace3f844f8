#!/bin/bash
# SPDX-License-Identifier: MIT
# The CPU a hack takes under XScreenSaver's hand-over at its default pace: Quorvane and the peer
# hacks installed beside it, each drawing into a full-screen window named by
# XSCREENSAVER_WINDOW, alternating, in one private Xvfb. Prints CPU seconds per second and the
# ratio of each to flipscreen3d.
# Usage: bench/hosted_cpu.sh [--size WxH] [--seconds N] [--rounds N]
set -euo pipefail
cd "$(dirname "$0")/.."

size=1024x768
seconds=10
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) echo "usage: bench/hosted_cpu.sh [--size WxH] [--seconds N] [--rounds N]" >&2; exit 2 ;;
  esac
done

build=build/default
cmake --build "$build" --target quorvane host_window >/dev/null
hacks=/usr/libexec/xscreensaver
programs=("$build/src/quorvane --root")
for peer in flipscreen3d glslideshow gleidescope; do
  [ -x "$hacks/$peer" ] && programs+=("$hacks/$peer -root")
done

store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
export XDG_CONFIG_HOME="$store"

# CPU seconds per second of one program over the measured time, after two seconds of start-up.
measure() {
  local window holder pid tick u0 s0 u1 s1
  "$build/bench/host_window" >"$store/window" &
  holder=$!
  while [ ! -s "$store/window" ]; do sleep 0.05; done
  window=$(head -1 "$store/window")
  # shellcheck disable=SC2086
  XSCREENSAVER_WINDOW=$window $1 >/dev/null 2>&1 &
  pid=$!
  sleep 2
  tick=$(getconf CLK_TCK)
  read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  sleep "$seconds"
  read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
  kill "$pid" "$holder"
  wait "$pid" "$holder" 2>/dev/null || true
  rm -f "$store/window"
  awk -v used="$((u1 + s1 - u0 - s0))" -v tick="$tick" -v seconds="$seconds" \
    'BEGIN { printf "%.3f\n", used / tick / seconds }'
}

export -f measure
export build seconds store
declare -A total
for ((round = 0; round < rounds; ++round)); do
  for program in "${programs[@]}"; do
    value=$(XVFB_SCREEN="${size}x24" scripts/with-display.sh --private bash -c 'measure "$0"' "$program")
    total[$program]=$(awk -v a="${total[$program]:-0}" -v b="$value" 'BEGIN { printf "%.3f", a + b }')
  done
done

echo "CPU seconds per second at $size, mean of $rounds rounds of ${seconds} s ($(nproc) cores)"
reference=${total["$hacks/flipscreen3d -root"]:-}
for program in "${programs[@]}"; do
  mean=$(awk -v a="${total[$program]}" -v n="$rounds" 'BEGIN { printf "%.3f", a / n }')
  ratio=""
  if [ -n "$reference" ]; then
    ratio=$(awk -v a="${total[$program]}" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')
    ratio="  (${ratio}x flipscreen3d)"
  fi
  printf '%-50s %s%s\n' "$program" "$mean" "$ratio"
done
