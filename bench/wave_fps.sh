#!/bin/bash
# SPDX-License-Identifier: MIT
# Frame rates of the wave presets and the time to the first frame, on a private 1920 x 1080
# Xvfb with Mesa's llvmpipe (set LP_NUM_THREADS to choose its threads). Two measurements:
#   - the real program: "quorvane /s --unpaced --frames N" with the preset's values in a store file of its
#     own; frames per second from the difference between a run of 1 frame and one of 1 + N
#     frames, and the launch-to-exit time of the run of 1 frame (an upper bound of the time to
#     the first frame: it includes the end of the run);
#   - the in-process runner wave_frame_rate, which times each step up to the first frame.
# The screen shows the picture of quorvane_paint_root.
# Usage: bench/wave_fps.sh [FRAMES]   (after a build of the default preset)
set -euo pipefail
cd "$(dirname "$0")/.."

frames="${1:-600}"
binary=build/default/src/quorvane
runner=build/default/bench/wave_frame_rate
painter=build/default/tests/support/quorvane_paint_root
for program in "$binary" "$runner" "$painter"; do
  [ -x "$program" ] || { echo "wave_fps.sh: build first: $program is missing" >&2; exit 1; }
done

config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home"
mkdir -p "$config_home/quorvane"

# name, then the registry values of the preset: x_div y_div Mode xyAmplitude xyFrequency1
# xyFrequency2 rotX0 rotX1 rotY0 rotY1 rotZ0 rotZ1 zoom0 zoom1
presets=(
  "Wave1 80 60 1 50 30 30 10 30 10 25 45 20 25 20"
  "Wave2 80 60 2 80 30 30 0 0 0 0 0 0 13 0"
  "Wave3 100 80 3 50 30 30 0 0 0 0 3600 100 14 0"
  "Wave4 80 60 3 20 20 30 10 30 10 25 45 20 25 20"
)
names=(x_div y_div Mode xyAmplitude xyFrequency1 xyFrequency2 rotX0 rotX1 rotY0 rotY1 rotZ0 rotZ1 zoom0 zoom1)

write_store() { # preset values... [texture width height]
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n'
    printf '"enableMovement"=dword:00000001\n'
    local k=0
    for value in "$@"; do
      if [ $k -lt ${#names[@]} ]; then
        printf '"%s"=dword:%08x\n' "${names[$k]}" "$value"
      fi
      k=$((k + 1))
    done
    printf '"screenTextureWidth"=dword:%08x\n"screenTextureHeight"=dword:%08x\n' "$TEXTURE_W" "$TEXTURE_H"
  } > "$config_home/quorvane/settings.reg"
}

seconds_of_run() { # frames
  local begin end
  begin=$(date +%s.%N)
  "$binary" /s --unpaced --frames "$1" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v b="$begin" -v e="$end" 'BEGIN { print e - b }'
}

measure() {
  # A picture on the root window: a blank screen would make the snapshot fall back to the
  # program's own picture, which costs more to draw than a grab.
  "$painter"
  echo "cores: $(nproc)  LP_NUM_THREADS=${LP_NUM_THREADS:-unset}  frames: $frames"
  printf '%-6s %10s %16s\n' preset "fps" "launch..1 frame"
  for line in "${presets[@]}"; do
    read -r name values <<<"$line"
    TEXTURE_W=512 TEXTURE_H=256 write_store $values
    one=$(seconds_of_run 1)
    many=$(seconds_of_run $((frames + 1)))
    printf '%-6s %10.1f %14.0f ms\n' "$name" "$(awk -v f="$frames" -v m="$many" -v o="$one" 'BEGIN { print f / (m - o) }')" \
      "$(awk -v o="$one" 'BEGIN { print o * 1000 }')"
  done
  for texture in 512x256 2048x2048; do
    TEXTURE_W=${texture%x*} TEXTURE_H=${texture#*x} write_store 80 60 1 50 30 30 10 30 10 25 45 20 25 20
    best=$(for _ in 1 2 3 4 5; do seconds_of_run 1; done | sort -g | head -1)
    printf 'Wave1 texture %-9s launch..1 frame, best of 5: %.0f ms\n' "$texture" "$(awk -v b="$best" 'BEGIN { print b * 1000 }')"
  done
  echo "in-process runner (steps to the first frame, then frames back to back):"
  for name in Wave1 Wave2 Wave3 Wave4; do
    "$runner" --preset "$name" --frames "$frames" | sed 's/^/  /'
  done
  for texture in 512x256 2048x2048; do
    "$runner" --preset Wave1 --frames 1 --texture "$texture" | grep start-up | sed "s/^/  $texture /"
  done
}

export binary runner painter frames config_home
XVFB_SCREEN=1920x1080x24 scripts/with-display.sh --private bash -c "$(declare -p presets names); $(declare -f measure write_store seconds_of_run); measure"
