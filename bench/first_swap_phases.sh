#!/bin/bash
# SPDX-License-Identifier: MIT
# Splits the saver's time to its first swap into the calls it is spent in (bench/start_phases.cpp),
# for one or more builds of it side by side: in a private Xvfb over a desktop-like root picture,
# each preset of each build runs full screen for one frame, round after round, alternating builds
# and presets so that a change in the machine's load touches all alike, pinned with the X server to
# the same cores, with the floor's first lit, textured frame (gl_floor quad-once) once a round.
# Prints per preset and build the median over the rounds of each phase, in ms.
#
# Usage: bench/first_swap_phases.sh [--cores LIST] [--size WxH] [--rounds N]
#                                   [--build NAME=QUORVANE]... [PRESET...]
#   defaults: every core this process may use, 1920x1080, 9 rounds, this tree's build (named
#   "this"), Defaults and Wave1
#   bench/first_swap_phases.sh --cores 12-13 --build old=/tmp/old/quorvane --build new=build/default/src/quorvane Defaults
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(taskset -pc $$ | sed 's/.*: //')
size=1920x1080
rounds=9
builds=()
presets=()
while [ $# -gt 0 ]; do
  case "$1" in
  --cores) cores=$2; shift 2 ;;
  --size) size=$2; shift 2 ;;
  --rounds) rounds=$2; shift 2 ;;
  --build) builds+=("$2"); shift 2 ;;
  -*) sed -n '9,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  *) presets+=("$1"); shift ;;
  esac
done
[ ${#presets[@]} -gt 0 ] || presets=(Defaults Wave1)
build=$PWD/build/default
[ ${#builds[@]} -gt 0 ] || builds=("this=$build/src/quorvane")

if [ -z "${FIRST_SWAP_PHASES_INNER:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target quorvane gl_floor start_phases preset_store \
    quorvane_paint_root >/dev/null
  args=(--cores "$cores" --size "$size" --rounds "$rounds")
  for entry in "${builds[@]}"; do args+=(--build "$entry"); done
  FIRST_SWAP_PHASES_INNER=1 XVFB_SCREEN="${size}x24" exec scripts/with-display.sh --private \
    "$0" "${args[@]}" "${presets[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/support/quorvane_paint_root"
xvfb_pid=$(python3 -c 'import socket, struct, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect(sys.argv[1])
print(struct.unpack("3i", connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])' \
  "/tmp/.X11-unix/X${DISPLAY#:}")
taskset -a -pc "$cores" "$xvfb_pid" >/dev/null
for preset in "${presets[@]}"; do
  case $preset in
  *+trails) mkdir -p "$work/$preset/quorvane"
    XDG_CONFIG_HOME="$work/$preset" "$build/bench/preset_store" "${preset%+trails}" --trails ;;
  *) mkdir -p "$work/$preset/quorvane"
    XDG_CONFIG_HOME="$work/$preset" "$build/bench/preset_store" "$preset" ;;
  esac
done
# Frames back to back, as every benchmark draws them, for the builds that know --unpaced (an
# older build draws so anyway).
declare -A unpaced
for entry in "${builds[@]}"; do
  unpaced[${entry%%=*}]=""
  if "${entry#*=}" --help 2>&1 | grep -q -- --unpaced; then unpaced[${entry%%=*}]=--unpaced; fi
done
for round in $(seq "$rounds"); do
  # The floor's first lit, textured frame (bench/gl_floor.cpp), once a round.
  START_PHASES_OUT="$work/floor.quad-once" SWAP_COUNTER_LAUNCH_NS="$(date +%s%N)" \
    LD_PRELOAD="$build/bench/libstart_phases.so" timeout 60 taskset -c "$cores" \
    "$build/bench/gl_floor" quad-once >/dev/null 2>&1 </dev/null || true
  for preset in "${presets[@]}"; do
    for entry in "${builds[@]}"; do
      name=${entry%%=*} binary=${entry#*=}
      XDG_CONFIG_HOME="$work/$preset" START_PHASES_OUT="$work/$preset.$name" \
        SWAP_COUNTER_LAUNCH_NS="$(date +%s%N)" LD_PRELOAD="$build/bench/libstart_phases.so" \
        timeout 60 taskset -c "$cores" "$binary" /s --seed 1 --frames 1 ${unpaced[$name]} \
        >/dev/null 2>&1 </dev/null || true
    done
  done
done
echo "first_swap_phases: ${size}, cores ${cores}, $rounds rounds, Mesa" \
  "$(dpkg -s libgl1-mesa-dri 2>/dev/null | sed -n 's/^Version: //p')"
python3 - "$work" floor "${presets[@]}" -- "${builds[@]}" <<'PY'
import os, statistics, sys
work = sys.argv[1]
split = sys.argv.index("--")
presets, builds = sys.argv[2:split], [b.split("=", 1)[0] for b in sys.argv[split + 1:]]
fields = None
rows = []
for preset in presets:
    for build in (["quad-once"] if preset == "floor" else builds):
        path = os.path.join(work, f"{preset}.{build}")
        runs = []
        if os.path.exists(path):
            for line in open(path):
                runs.append({k: float(v) for k, v in (p.split("=") for p in line.split())})
        if not runs:
            rows.append([preset, build, "failed"])
            continue
        fields = fields or list(runs[0])
        rows.append([preset, build, str(len(runs))] +
                    [f"{statistics.median(r[f] for r in runs):.1f}" for f in fields])
header = ["preset", "build", "runs"] + (fields or [])
rows = [header] + [r + [""] * (len(header) - len(r)) for r in rows]
widths = [max(len(r[i]) for r in rows) for i in range(len(header))]
for r in rows:
    print("  ".join(c.rjust(w) if i > 1 else c.ljust(w) for i, (c, w) in enumerate(zip(r, widths))))
PY
