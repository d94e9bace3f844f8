#!/bin/bash
# SPDX-License-Identifier: MIT
# Soak of the real saver: each preset ("Defaults", Explode1 to Explode4, Wave1 to Wave4), with
# and without trails, runs full screen in a private Xvfb (1024 x 768 unless XVFB_SCREEN says
# otherwise) over a desktop-like root picture for a given time. Its resident memory (VmRSS of
# /proc/PID/status) is sampled every so often; each case ends with one line: the memory at the
# half-way sample and at the end, its slope over the last half of the run in MiB per 10 minutes
# (flat is under 1), and the median of each sixth of the run after the first with the slope of
# those medians. Where the memory in use goes up and down from sample to sample (the trails'
# queued drawing), the slope of the samples is mostly that noise; the medians' slope tells whether
# the memory still climbs. The samples go to stderr as they come.
#
# Usage: bench/soak.sh [--minutes M] [--every SECONDS] [--trails on|off|both]
#                      [--jobs N] [--cores-per-job C] [PRESET...]
#   defaults: 30 minutes a case, a sample every 30 s, both trail settings, all nine presets,
#   one case at a time on every allowed core; with --cores-per-job, the jobs take the allowed
#   cores (taskset -c 8-11 bench/soak.sh ...) in groups of C
#   bench/soak.sh --minutes 3 --every 10 Explode1 Wave1
#   bench/soak.sh --jobs 6 --cores-per-job 2   (six cases at once, each on two cores of its own)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
saver=$build/src/quorvane
store=$build/bench/preset_store
paint=$build/tests/support/quorvane_paint_root

# One case, inside the private display: PRESET TRAILS(0|1) SECONDS EVERY.
if [ "${1:-}" = "--one" ]; then
  preset=$2 trails=$3 seconds=$4 every=$5
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  export XDG_CONFIG_HOME=$home XDG_CACHE_HOME=$home
  unset XSCREENSAVER_WINDOW
  if [ "$trails" = 1 ]; then "$store" "$preset" --trails; else "$store" "$preset" --no-trails; fi
  "$paint"
  "$saver" /s --unpaced &
  pid=$!
  samples=$home/samples
  start=$(date +%s.%N)
  end=$(awk -v s="$start" -v d="$seconds" 'BEGIN { printf "%.3f", s + d }')
  ended=""
  while :; do
    sleep "$every"
    now=$(date +%s.%N)
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    if [ -z "$rss" ]; then
      ended="the saver ended by itself"
      break
    fi
    elapsed=$(awk -v n="$now" -v s="$start" 'BEGIN { printf "%.1f", n - s }')
    echo "$elapsed $rss" >>"$samples"
    printf '  %-8s trails %s  t %7s s  rss %8s kB\n' "$preset" "$trails" "$elapsed" "$rss" >&2
    if awk -v n="$now" -v e="$end" 'BEGIN { exit !(n + 0.5 >= e) }'; then
      break
    fi
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Least squares over the samples of the last half: kB per second, shown as MiB per 10 minutes.
  awk -v preset="$preset" -v trails="$trails" -v half="$((seconds / 2))" -v seconds="$seconds" \
    -v note="$ended" '
    function median(w,   i, j, t, a) {
      for (i = 1; i <= count[w]; i++) a[i] = value[w, i]
      for (i = 2; i <= count[w]; i++)
        for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return count[w] % 2 ? a[(count[w] + 1) / 2] : (a[count[w] / 2] + a[count[w] / 2 + 1]) / 2
    }
    { last = $2 }
    $1 >= half { if (n == 0) middle = $2; n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    {
      w = int($1 * 6 / seconds)
      if (w > 5) w = 5
      if (w >= 1) { count[w]++; value[w, count[w]] = $2 }
    }
    END {
      slope = "n/a"
      if (n >= 2 && n * sxx - sx * sx > 0)
        slope = sprintf("%+.2f", (n * sxy - sx * sy) / (n * sxx - sx * sx) * 600 / 1024)
      medians = ""
      for (w = 1; w <= 5; w++) {
        if (count[w] == 0) continue
        m = median(w) / 1024
        medians = medians sprintf(" %.0f", m)
        x = (w + 0.5) * seconds / 6 / 600; k++; mx += x; my += m; mxx += x * x; mxy += x * m
      }
      medianSlope = "n/a"
      if (k >= 2 && k * mxx - mx * mx > 0)
        medianSlope = sprintf("%+.2f", (k * mxy - mx * my) / (k * mxx - mx * mx))
      printf "%-9s %-6s %8.1f %8.1f %9s %4d  %-22s %8s  %s\n", preset, trails ? "on" : "off",
             middle / 1024, last / 1024, slope, n, medians, medianSlope, note
    }' "$samples"
  exit 0
fi

minutes=30
every=30
trail_cases="0 1"
jobs=1
cores_per_job=0
presets=()
while [ $# -gt 0 ]; do
  case $1 in
  --minutes) minutes=$2; shift 2 ;;
  --every) every=$2; shift 2 ;;
  --trails)
    case $2 in on) trail_cases=1 ;; off) trail_cases=0 ;; both) trail_cases="0 1" ;;
    *) echo "bench/soak.sh: --trails takes on, off or both" >&2; exit 2 ;; esac
    shift 2 ;;
  --jobs) jobs=$2; shift 2 ;;
  --cores-per-job) cores_per_job=$2; shift 2 ;;
  -*) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  *) presets+=("$1"); shift ;;
  esac
done
[ ${#presets[@]} -gt 0 ] || presets=(Defaults Explode1 Explode2 Explode3 Explode4 Wave1 Wave2 Wave3 Wave4)
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')

cmake --preset default >/dev/null
cmake --build --preset default --target quorvane preset_store quorvane_paint_root >/dev/null
export XVFB_SCREEN="${XVFB_SCREEN:-1024x768x24}"

# The cores this script may use (taskset or cgroup may have narrowed them), one a line.
allowed=()
while read -r core; do allowed+=("$core"); done < <(
  awk '/^Cpus_allowed_list:/ {
    n = split($2, ranges, ",")
    for (i = 1; i <= n; i++) {
      if (split(ranges[i], ends, "-") == 1) ends[2] = ends[1]
      for (c = ends[1]; c <= ends[2]; c++) print c
    }
  }' /proc/self/status)
cores_note="every core of ${#allowed[@]}"
if [ "$cores_per_job" -gt 0 ]; then
  if [ $((jobs * cores_per_job)) -gt ${#allowed[@]} ]; then
    echo "bench/soak.sh: $jobs jobs of $cores_per_job cores need $((jobs * cores_per_job))," \
      "only ${#allowed[@]} are allowed (${allowed[*]})" >&2
    exit 2
  fi
  cores_note="$cores_per_job cores a case, $jobs at once, within cores ${allowed[*]}"
fi
echo "soak: ${minutes} min a case, a sample every ${every} s, ${XVFB_SCREEN%x*}, $cores_note"
echo "preset    trails  MiB at half  at end  MiB/10min  samples  medians of the sixths  MiB/10min"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
cases=()
for preset in "${presets[@]}"; do
  for trails in $trail_cases; do cases+=("$preset $trails"); done
done
# Runs case INDEX in slot SLOT; with --cores-per-job, slot S has the S-th group of that many of the
# allowed cores.
run_case() {
  local index=$1 slot=$2 preset trails pin=()
  read -r preset trails <<<"${cases[$index]}"
  if [ "$cores_per_job" -gt 0 ]; then
    local mine=("${allowed[@]:$((slot * cores_per_job)):$cores_per_job}")
    pin=(taskset -c "$(IFS=,; echo "${mine[*]}")")
  fi
  "${pin[@]}" scripts/with-display.sh --private "$0" --one "$preset" "$trails" "$seconds" \
    "$every" >"$results/$index"
}
for ((first = 0; first < ${#cases[@]}; first += jobs)); do
  for ((slot = 0; slot < jobs && first + slot < ${#cases[@]}; slot++)); do
    run_case "$((first + slot))" "$slot" &
  done
  wait
  for ((slot = 0; slot < jobs && first + slot < ${#cases[@]}; slot++)); do
    cat "$results/$((first + slot))"
  done
done
