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
# the wave) and to each peer. With --platform wayland the saver's presets also run full screen on
# a private headless sway (pixman renderer, one output of the same size showing the same desktop
# picture as the X root; bench/sway_session.cpp), through EGL, the only context there, in rows
# named NAME+wayland, alternating with the rest; then a second table gives, per preset, the
# Wayland row over the X11 row of each context in --gl. With --platform headless they also run
# offscreen through the headless window system (EGL on Mesa's surfaceless platform, no display
# server) at the same size, given the same desktop picture as a file, in rows named
# NAME+headless, which the second table sets over the X11 rows in the same way.
#
# CPU per frame is the program's own. The display server's (Xvfb for X11 rows, sway for Wayland
# rows) over the same frames is a column of its own ("server ms/f", from /proc in 10 ms ticks) and
# is not in "cpu ms/f"; the Wayland table gives both the program's and the sum. Both servers run
# on the programs' cores, so a frame's cost to the server also shows in the frame rate. Xvfb
# copies every frame into its screen; sway composites its 60 Hz output at most once a refresh,
# and the saver runs --unpaced (no wait for the frame callbacks, swap interval 0), so its share
# per frame is smaller the faster the saver draws. bench/pacing_bench.cpp measures paced runs.
#
# Usage: bench/side_by_side.sh [--cores LIST] [--size WxH] [--rounds N] [--warmup N]
#                              [--frames N] [--only REGEX] [--gl LIST] [--platform LIST]
#   --cores   the CPUs to run on, as taskset -c takes them (default: all this process may use)
#   --size    the screen (default 1920x1080)
#   --rounds  rounds of every program (default 3)
#   --warmup  frames before the measured ones (default 30)
#   --frames  measured frames (default 150)
#   --only    run only the programs whose name matches (the floor always runs)
#   --gl      the saver's GL context back ends on X11, each a row of its own (default glx; "glx
#             egl" runs both, the EGL rows named NAME+egl)
#   --platform  the window systems of the saver's rows (default x11; "x11 wayland" adds the
#               NAME+wayland rows, "x11 headless" the NAME+headless rows; the floor and the
#               peers always run on X11)
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(taskset -pc $$ | sed 's/.*: //')
size=1920x1080
rounds=3
warmup=30
frames=150
only=.
gl=glx
platform=x11
while [ $# -gt 0 ]; do
  case "$1" in
  --cores) cores=$2 ;;
  --size) size=$2 ;;
  --rounds) rounds=$2 ;;
  --warmup) warmup=$2 ;;
  --frames) frames=$2 ;;
  --only) only=$2 ;;
  --gl) gl=$2 ;;
  --platform) platform=$2 ;;
  *)
    sed -n '25,36p' "$0" >&2
    exit 2
    ;;
  esac
  shift 2
done
x11=0
wayland=0
headless=0
for name in $platform; do
  case "$name" in
  x11) x11=1 ;;
  wayland) wayland=1 ;;
  headless) headless=1 ;;
  *)
    echo "side_by_side: --platform takes x11, wayland and headless, not $name" >&2
    exit 2
    ;;
  esac
done

if [ -z "${SIDE_BY_SIDE_INNER:-}" ]; then
  targets=(quorvane gl_floor swap_counter preset_store quorvane_paint_root quorvane_desktop_look)
  session=()
  if [ $wayland = 1 ]; then
    targets+=(sway_session)
    session=("$PWD/build/default/bench/sway_session" "$size")
  fi
  cmake --preset default >/dev/null
  cmake --build --preset default --target "${targets[@]}" >/dev/null
  SIDE_BY_SIDE_INNER=1 XVFB_SCREEN="${size}x24" exec scripts/with-display.sh --private \
    "${session[@]}" "$0" --cores "$cores" --size "$size" --rounds "$rounds" \
    --warmup "$warmup" --frames "$frames" --only "$only" --gl "$gl" --platform "$platform"
fi

build=$PWD/build/default
peers=/usr/libexec/xscreensaver
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/support/quorvane_paint_root"
# The same desktop for the headless rows, as a file.
"$build/tests/support/quorvane_desktop_look" "$work/desktop.png" "${size%x*}" "${size#*x}"
# The display servers, whose CPU time the swap counter reads, run on the programs' cores. Each
# is the process at the other end of a connection to its socket.
server_of() {
  python3 -c 'import socket, struct, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect(sys.argv[1])
print(struct.unpack("3i", connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])' "$1"
}
xvfb_pid=$(server_of "/tmp/.X11-unix/X${DISPLAY#:}")
taskset -a -pc "$cores" "$xvfb_pid" >/dev/null
if [ $wayland = 1 ]; then
  sway_pid=$(server_of "$WAYLAND_DISPLAY")
  taskset -a -pc "$cores" "$sway_pid" >/dev/null
fi

# name|floor kind|window system|command. The saver's runs read the store under $work/NAME.
programs=(
  "floor-clear|-|x11|$build/bench/gl_floor clear"
  "floor-quad-once|-|x11|$build/bench/gl_floor quad-once"
  "floor-quad|-|x11|$build/bench/gl_floor quad"
  "floor-grid-80x60|-|x11|$build/bench/gl_floor grid 80x60"
  "floor-grid-100x80|-|x11|$build/bench/gl_floor grid 100x80"
)
row() { # store name, row name, floor kind, window system, command
  [ -e "$work/$2" ] || ln -s "$work/$1" "$work/$2"
  programs+=("$2|$3|$4|$5")
}
saver() { # name, floor kind, preset and store arguments
  local name=$1 kind=$2
  shift 2
  mkdir -p "$work/$name/quorvane"
  XDG_CONFIG_HOME="$work/$name" "$build/bench/preset_store" "$@"
  if [ $x11 = 1 ]; then
    for context in $gl; do
      local name_here=$name
      [ "$context" = glx ] || name_here=$name+$context
      row "$name" "$name_here" "$kind" x11 \
        "env QUORVANE_PLATFORM=x11 QUORVANE_GL=$context $build/src/quorvane /s --seed 1 --unpaced"
    done
  fi
  if [ $wayland = 1 ]; then
    row "$name" "$name+wayland" - wayland \
      "env QUORVANE_PLATFORM=wayland $build/src/quorvane /s --seed 1 --unpaced"
  fi
  # The swap counter ends the run; --frames only has to be given.
  if [ $headless = 1 ]; then
    row "$name" "$name+headless" - headless \
      "env QUORVANE_PLATFORM=headless $build/src/quorvane /s --seed 1 --geometry $size \
        --desktop $work/desktop.png --frames 1000000000"
  fi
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
    programs+=("$peer|floor-quad|x11|$peers/$peer -root -delay 0")
    peer_names+=("$peer")
  fi
done

results="$work/results.txt"
for round in $(seq "$rounds"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name kind system command <<<"$entry"
    if [[ "$name" != floor-* ]] && ! [[ "$name" =~ $only ]]; then continue; fi
    # Each program sees only its own window system's display.
    if [ "$system" = wayland ]; then
      server=$sway_pid other=DISPLAY
    elif [ "$system" = headless ]; then
      server=0 other=DISPLAY
    else
      server=$xvfb_pid other=WAYLAND_DISPLAY
    fi
    out="$work/$name.$round.txt"
    # The first-swap floors end by themselves after one frame; the rest after the measured ones.
    XDG_CONFIG_HOME="$work/$name" SWAP_COUNTER_OUT="$out" SWAP_COUNTER_WARMUP="$warmup" \
      SWAP_COUNTER_FRAMES="$frames" SWAP_COUNTER_SERVER_PID="$server" \
      SWAP_COUNTER_LAUNCH_NS="$(date +%s%N)" LD_PRELOAD="$build/bench/libswap_counter.so" \
      timeout 300 taskset -c "$cores" env -u "$other" $command >/dev/null 2>&1 </dev/null || true
    echo "$name|$kind|$system|$(cat "$out" 2>/dev/null || echo failed)" >>"$results"
  done
done

mesa=$(dpkg -s libgl1-mesa-dri 2>/dev/null | sed -n 's/^Version: //p')
servers="Xvfb $(dpkg -s xvfb 2>/dev/null | sed -n 's/^Version: //p')"
[ $wayland = 0 ] || servers="$servers, $(sway --version)"
echo "side_by_side: ${size}, cores ${cores} ($(taskset -c "$cores" nproc) CPUs), $rounds rounds of" \
  "$warmup + $frames frames, Mesa ${mesa:-unknown}, $servers, $(uname -m)"
python3 - "$results" "$gl" "${peer_names[@]}" <<'EOF'
import statistics
import sys

runs = {}
kinds = {}
systems = {}
for line in open(sys.argv[1]):
    name, kind, system, fields = line.rstrip("\n").split("|", 3)
    kinds[name] = kind
    systems[name] = system
    if fields == "failed":
        continue
    values = dict(pair.split("=") for pair in fields.split())
    runs.setdefault(name, []).append({k: float(v) for k, v in values.items()})
contexts = sys.argv[2].split()
peers = sys.argv[3:]

# A measure of 0 is a run that did not get that far, but for the server's CPU, which may be idle.
def median(name, key):
    values = [run[key] for run in runs.get(name, [])
              if run[key] > 0 or key == "server_cpu_ms_per_frame"]
    return statistics.median(values) if values else None

def total(name):
    values = [run["cpu_ms_per_frame"] + run["server_cpu_ms_per_frame"]
              for run in runs.get(name, []) if run["cpu_ms_per_frame"] > 0]
    return statistics.median(values) if values else None

def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "-"

def number(value, form):
    return form % value if value is not None else "-"

def table(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  ".join(cell.rjust(width) if i else cell.ljust(width)
                        for i, (cell, width) in enumerate(zip(row, widths))))

first_floor = median("floor-quad-once", "first_swap_ms")
header = ["program", "fps", "cpu ms/f", "server ms/f", "1st swap ms", "peak MB",
          "fps/floor", "cpu/floor", "1st/floor"] + [f"fps/{p}" for p in peers]
rows = [header]
for name in kinds:
    fps, cpu = median(name, "fps"), median(name, "cpu_ms_per_frame")
    server = median(name, "server_cpu_ms_per_frame")
    first, rss = median(name, "first_swap_ms"), median(name, "peak_rss_kb")
    floor = kinds[name] if kinds[name] != "-" else None
    x11 = systems[name] == "x11"
    rows.append([name, number(fps, "%.1f"), number(cpu, "%.1f"), number(server, "%.2f"),
                 number(first, "%.0f"), number(rss and rss / 1024, "%.0f"),
                 ratio(fps, median(floor, "fps")) if floor else "-",
                 ratio(cpu, median(floor, "cpu_ms_per_frame")) if floor else "-",
                 ratio(first, first_floor) if x11 else "-"]
                + [ratio(fps, median(p, "fps")) if x11 else "-" for p in peers])
table(rows)
print("1st/floor: time to the first swap over the floor's first lit, textured frame "
      "(floor-quad-once); fps/floor and cpu/floor: over the floor of the program's kind. "
      "The floor and the peers run on X11.")

# Each Wayland or headless row beside the X11 rows of the same preset, one per context.
rows = [["Wayland, headless ÷ X11", "fps", "cpu/f", "cpu+server/f", "1st swap"]]
for name in kinds:
    if systems[name] not in ("wayland", "headless"):
        continue
    preset = name[: -len("+" + systems[name])]
    for context in contexts:
        x11 = preset if context == "glx" else f"{preset}+{context}"
        if x11 not in kinds:
            continue
        rows.append([f"{preset}+{systems[name]} over X11 {context.upper()}",
                     ratio(median(name, "fps"), median(x11, "fps")),
                     ratio(median(name, "cpu_ms_per_frame"), median(x11, "cpu_ms_per_frame")),
                     ratio(total(name), total(x11)),
                     ratio(median(name, "first_swap_ms"), median(x11, "first_swap_ms"))])
if len(rows) > 1:
    print()
    table(rows)
    print("NAME+wayland (EGL on headless sway) and NAME+headless (EGL offscreen, no server) over "
          "the X11 row of the context named; cpu+server/f adds the display server's CPU per "
          "frame to the program's.")
EOF
