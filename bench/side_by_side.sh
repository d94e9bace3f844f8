#!/bin/bash
# SPDX-License-Identifier: MIT
# The saver beside the floor and its peers, in one run on a private Xvfb: the saver's defaults and
# presets (each from a settings store of its own, with one seed), the floor programs of
# bench/gl_floor.cpp and, when installed, XScreenSaver's flipscreen3d, glslideshow and gleidescope,
# run one after another and round after round (alternating, so that a change in the machine's
# load touches all alike), each on the same cores under the same swap counter
# (bench/swap_counter.cpp). Prints per program the median over the rounds of its steady frame
# rate, CPU time per frame, time to the first swap and peak resident memory, and the ratios to the
# floor of its kind (the quad for the explode effect and the peers, the grid of its own size for
# the wave) and to each peer.
#
# Usage: bench/side_by_side.sh [--cores LIST] [--size WxH] [--rounds N] [--warmup N]
#                              [--frames N] [--only REGEX] [--gl LIST]
#   --cores   the CPUs to run on, as taskset -c takes them (default: all this process may use)
#   --size    the screen (default 1920x1080)
#   --rounds  rounds of every program (default 3)
#   --warmup  frames before the measured ones (default 30)
#   --frames  measured frames (default 150)
#   --only    run only the programs whose name matches (the floor always runs)
#   --gl      the saver's GL context back ends, each a row of its own (default glx; "glx egl"
#             runs both, the EGL rows named NAME+egl)
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(taskset -pc $$ | sed 's/.*: //')
size=1920x1080
rounds=3
warmup=30
frames=150
only=.
gl=glx
while [ $# -gt 0 ]; do
  case "$1" in
  --cores) cores=$2 ;;
  --size) size=$2 ;;
  --rounds) rounds=$2 ;;
  --warmup) warmup=$2 ;;
  --frames) frames=$2 ;;
  --only) only=$2 ;;
  --gl) gl=$2 ;;
  *)
    sed -n '13,22p' "$0" >&2
    exit 2
    ;;
  esac
  shift 2
done

if [ -z "${SIDE_BY_SIDE_INNER:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target quorvane gl_floor swap_counter preset_store \
    quorvane_paint_root >/dev/null
  SIDE_BY_SIDE_INNER=1 XVFB_SCREEN="${size}x24" exec scripts/with-display.sh --private \
    "$0" --cores "$cores" --size "$size" --rounds "$rounds" --warmup "$warmup" \
    --frames "$frames" --only "$only" --gl "$gl"
fi

build=$PWD/build/default
peers=/usr/libexec/xscreensaver
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/support/quorvane_paint_root"

# name|floor kind|command. The saver's runs read the store under $work/NAME.
programs=(
  "floor-clear|-|$build/bench/gl_floor clear"
  "floor-quad-once|-|$build/bench/gl_floor quad-once"
  "floor-quad|-|$build/bench/gl_floor quad"
  "floor-grid-80x60|-|$build/bench/gl_floor grid 80x60"
  "floor-grid-100x80|-|$build/bench/gl_floor grid 100x80"
)
saver() { # name, floor kind, preset and store arguments
  local name=$1 kind=$2
  shift 2
  mkdir -p "$work/$name/quorvane"
  XDG_CONFIG_HOME="$work/$name" "$build/bench/preset_store" "$@"
  for context in $gl; do
    local row=$name
    [ "$context" = glx ] || row=$name+$context
    [ -e "$work/$row" ] || ln -s "$work/$name" "$work/$row"
    programs+=("$row|$kind|env QUORVANE_GL=$context $build/src/quorvane /s --seed 1")
  done
}
saver Defaults floor-quad Defaults
for n in 1 2 3 4; do saver "Explode$n" floor-quad "Explode$n"; done
for n in 1 2 3 4; do saver "Explode$n+trails" floor-quad "Explode$n" --trails; done
saver Wave1 floor-grid-80x60 Wave1
saver Wave2 floor-grid-80x60 Wave2
saver Wave3 floor-grid-100x80 Wave3
saver Wave4 floor-grid-80x60 Wave4
peer_names=()
for peer in flipscreen3d glslideshow gleidescope; do
  if [ -x "$peers/$peer" ]; then
    programs+=("$peer|floor-quad|$peers/$peer -root -delay 0")
    peer_names+=("$peer")
  fi
done

results="$work/results.txt"
for round in $(seq "$rounds"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name kind command <<<"$entry"
    if [[ "$name" != floor-* ]] && ! [[ "$name" =~ $only ]]; then continue; fi
    out="$work/$name.$round.txt"
    # The first-swap floors end by themselves after one frame; the rest after the measured ones.
    XDG_CONFIG_HOME="$work/$name" SWAP_COUNTER_OUT="$out" SWAP_COUNTER_WARMUP="$warmup" \
      SWAP_COUNTER_FRAMES="$frames" SWAP_COUNTER_LAUNCH_NS="$(date +%s%N)" \
      LD_PRELOAD="$build/bench/libswap_counter.so" \
      timeout 300 taskset -c "$cores" $command >/dev/null 2>&1 </dev/null || true
    echo "$name|$kind|$(cat "$out" 2>/dev/null || echo failed)" >>"$results"
  done
done

mesa=$(dpkg -s libgl1-mesa-dri 2>/dev/null | sed -n 's/^Version: //p')
echo "side_by_side: ${size}, cores ${cores} ($(taskset -c "$cores" nproc) CPUs), $rounds rounds of" \
  "$warmup + $frames frames, Mesa ${mesa:-unknown}, $(uname -m)"
python3 - "$results" "${peer_names[@]}" <<'EOF'
import statistics
import sys

runs = {}
kinds = {}
for line in open(sys.argv[1]):
    name, kind, fields = line.rstrip("\n").split("|", 2)
    kinds[name] = kind
    if fields == "failed":
        continue
    values = dict(pair.split("=") for pair in fields.split())
    runs.setdefault(name, []).append({k: float(v) for k, v in values.items()})
peers = sys.argv[2:]

def median(name, key):
    values = [run[key] for run in runs.get(name, []) if run[key] > 0]
    return statistics.median(values) if values else None

def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "-"

def number(value, form):
    return form % value if value is not None else "-"

first_floor = median("floor-quad-once", "first_swap_ms")
header = ["program", "fps", "cpu ms/f", "1st swap ms", "peak MB",
          "fps/floor", "cpu/floor", "1st/floor"] + [f"fps/{p}" for p in peers]
rows = [header]
for name in kinds:
    fps, cpu = median(name, "fps"), median(name, "cpu_ms_per_frame")
    first, rss = median(name, "first_swap_ms"), median(name, "peak_rss_kb")
    floor = kinds[name] if kinds[name] != "-" else None
    rows.append([name, number(fps, "%.1f"), number(cpu, "%.1f"), number(first, "%.0f"),
                 number(rss and rss / 1024, "%.0f"),
                 ratio(fps, median(floor, "fps")) if floor else "-",
                 ratio(cpu, median(floor, "cpu_ms_per_frame")) if floor else "-",
                 ratio(first, first_floor)]
                + [ratio(fps, median(p, "fps")) for p in peers])
widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
for row in rows:
    print("  ".join(cell.rjust(width) if i else cell.ljust(width)
                    for i, (cell, width) in enumerate(zip(row, widths))))
print("1st/floor: time to the first swap over the floor's first lit, textured frame "
      "(floor-quad-once); fps/floor and cpu/floor: over the floor of the program's kind.")
EOF
