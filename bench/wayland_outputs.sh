#!/bin/bash
# SPDX-License-Identifier: MIT
# What each output costs a full-screen run on Wayland: on a private headless sway (pixman renderer,
# bench/sway_session.cpp) with 1, 2 and 4 outputs of the same size, the saver runs /s (one process
# per output under the one started, which waits for them), and after a warm-up the CPU time of
# every process is read over a measured stretch, with each run's resident (RSS) and proportional
# (PSS: pages shared between processes counted once, split among them) memory and what that
# memory is: the driver's libraries (llvmpipe's swrast_dri.so, LLVM), the other libraries, the
# heap and anonymous mappings (the picture, the lists, llvmpipe's scenes and compiled code), the
# stacks, the shared memory of the frames handed to the compositor (Mesa's memfd), other files.
# Each kind is printed as RSS/PSS in MB; "own" is the memory no other process maps (what the
# process's end gives back). The compositor runs on the same cores.
#
# Usage: bench/wayland_outputs.sh [--cores LIST] [--size WxH] [--warmup S] [--seconds S]
#                                  [--outputs "1 2 4"] [--saver QUORVANE] [PRESET]
#   defaults: every core this process may use, 1024x768, 5 s of warm-up, 10 s measured, this
#   tree's build, Defaults
set -euo pipefail
cd "$(dirname "$0")/.."

cores=$(taskset -pc $$ | sed 's/.*: //')
size=1024x768
warmup=5
seconds=10
outputs="1 2 4"
preset=Defaults
saver=$PWD/build/default/src/quorvane
while [ $# -gt 0 ]; do
  case "$1" in
  --cores) cores=$2; shift 2 ;;
  --size) size=$2; shift 2 ;;
  --warmup) warmup=$2; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --outputs) outputs=$2; shift 2 ;;
  --saver) saver=$(realpath "$2"); shift 2 ;;
  -*) sed -n '12,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  *) preset=$1; shift ;;
  esac
done
build=$PWD/build/default

if [ -z "${WAYLAND_OUTPUTS_INNER:-}" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target quorvane sway_session preset_store \
    quorvane_paint_root >/dev/null
  for count in $outputs; do
    WAYLAND_OUTPUTS_INNER=$count XVFB_SCREEN="${size}x24" taskset -c "$cores" \
      scripts/with-display.sh --private "$build/bench/sway_session" "$size" "$0" \
      --size "$size" --warmup "$warmup" --seconds "$seconds" --saver "$saver" "$preset"
  done
  exit 0
fi

count=$WAYLAND_OUTPUTS_INNER
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/quorvane"
XDG_CONFIG_HOME=$work "$build/bench/preset_store" "$preset"
for ((n = 2; n <= count; n++)); do
  swaymsg create_output >/dev/null
  swaymsg output "HEADLESS-$n" mode "$size" position "$(((n - 1) * ${size%x*}))" 0 >/dev/null
done
XDG_CONFIG_HOME=$work QUORVANE_PLATFORM=wayland "$saver" /s --seed 1 --fps-log \
  </dev/null >/dev/null 2>"$work/err" &
group=$!
sleep "$warmup"
# One process per output but for one output, which the started process draws itself.
runs=$(pgrep -P "$group" || true)
sway_pid=$(python3 -c 'import socket, struct, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect(sys.argv[1])
print(struct.unpack("3i", connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0])' \
  "$(case $WAYLAND_DISPLAY in /*) echo "$WAYLAND_DISPLAY" ;; *) echo "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ;; esac)")
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
before=()
for pid in $sway_pid $group $runs; do before+=("$(ticks "$pid")"); done
sleep "$seconds"
hz=$(getconf CLK_TCK)
i=0
cpu_line=""
for pid in $sway_pid $group $runs; do
  after=$(ticks "$pid")
  cpu_line="$cpu_line $(awk -v a="$after" -v b="${before[$i]}" -v s="$seconds" -v hz="$hz" \
    'BEGIN { printf "%.2f", (a - b) / hz / s }')"
  i=$((i + 1))
done
# Each process's memory, and the kinds it holds, in MB, from /proc/PID/smaps.
memory() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      path = NF >= 6 ? $6 : ""
      kind = "anon"
      if (path ~ /swrast_dri|libLLVM|libgallium/) kind = "driver"
      else if (path ~ /\.so/) kind = "libs"
      else if (path ~ /\[stack/) kind = "stack"
      else if (path ~ /SYSV|memfd|\/dev\/shm/) kind = "shm"
      else if (path ~ /^\//) kind = "files"
      next
    }
    /^Rss:/ { rss += $2; byRss[kind] += $2 }
    /^Pss:/ { pss += $2; byPss[kind] += $2 }
    /^Private_(Clean|Dirty):/ { own += $2 }
    END {
      printf "rss %.1f pss %.1f own %.1f", rss / 1024, pss / 1024, own / 1024
      n = split("driver libs anon stack files shm", kinds, " ")
      for (i = 1; i <= n; i++)
        printf "  %s %.1f/%.1f", kinds[i], byRss[kinds[i]] / 1024, byPss[kinds[i]] / 1024
      printf "\n"
    }' "/proc/$1/smaps"
}
echo "outputs $count (${size}), CPU in cores over ${seconds} s, sway, the group, its runs:$cpu_line"
echo "  group $(memory "$group")"
for pid in $runs; do echo "  run   $(memory "$pid")"; done
[ -z "${WAYLAND_OUTPUTS_MAPS:-}" ] || for pid in ${runs:-$group}; do
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $2 " " (NF >= 6 ? $6 : "[anon]") } /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] >= 1024) printf "    %7.1f MB %s\n", rss[n] / 1024, n }' \
    "/proc/$pid/smaps" | sort -rn | head -25
  break
done
echo "  fps-log, last lines: $(tail -n "$count" "$work/err" | tr "\n" " ")"
kill -TERM "$group" 2>/dev/null || true
wait "$group" 2>/dev/null || true
