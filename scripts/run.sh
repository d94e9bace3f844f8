#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the saver and runs it full screen, installing only what building and running need. On
# a machine without a display it draws offscreen instead, through the headless window system,
# and writes what it drew to PNG files and a short video, saying where; that uses the test
# suite's desktop picture, headless sway and dialog renderer, so it installs the test tools too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # A build of its own without the tests and benchmarks, which need more than running does.
  cmake --preset default -B build/run -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/run --target quorvane
  echo "Running the saver full screen: a key, a mouse button or moving the mouse ends it."
  exec build/run/src/quorvane /s
fi

scripts/install-deps.sh test
cmake --preset default >/dev/null
# Only what this script runs: the saver, the desktop pictures and the dialog pictures.
cmake --build --preset default --target quorvane quorvane_desktop_look quorvane_sway_picture \
  quorvane_gnome_picture render_dialog_pictures
binary=build/default/src/quorvane

out="$PWD/out"
mkdir -p "$out"
# The folders of this run, removed when it ends. Qt wants a private runtime folder (mode 0700, as
# mktemp makes it) and warns when there is none, as on a machine without a desktop session.
temporary=()
trap 'rm -rf "${temporary[@]}"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  temporary+=("$XDG_RUNTIME_DIR")
  export XDG_RUNTIME_DIR
fi
# A full-screen run drawn offscreen, with no X server or compositor, on a desktop of 1920 x 1080
# or of the size that $geometry gives.
headless() {
  env -u DISPLAY -u WAYLAND_DISPLAY QUORVANE_PLATFORM=headless \
    "$binary" /s --geometry "${geometry:-1920x1080}" "$@"
}
headless --frames 60 --screenshot "$out/quorvane.png"
echo "No display: the saver drew offscreen; its last frame is $out/quorvane.png"

# The desktop picture that the runs below show, as a file.
pictures=$(mktemp -d)
temporary+=("$pictures")
desktop="$pictures/desktop.png"
build/default/tests/support/quorvane_desktop_look "$desktop" 1920 1080

# The wave modes, each run showing the desktop picture, with its settings in a store of its own: the flat picture, then Wave1 to Wave4 after 150 frames.
wave_home=$(mktemp -d)
temporary+=("$wave_home")
mkdir -p "$wave_home/quorvane"
wave_picture() { # file, then registry values as name=hex pairs
  local file=$1
  shift
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n'
    for pair in "$@"; do printf '"%s"=dword:%08x\n' "${pair%=*}" "${pair#*=}"; done
  } >"$wave_home/quorvane/settings.reg"
  XDG_CONFIG_HOME="$wave_home" headless --desktop "$desktop" --frames "${frames:-150}" \
    --screenshot "$out/$file"
}
frames=1 wave_picture wave-flat.png Mode=1 enableMovement=0 xyAmplitude=0
wave_picture wave1.png Mode=1 x_div=80 y_div=60 xyAmplitude=50 xyFrequency1=30 xyFrequency2=30 zoom0=10
wave_picture wave2.png Mode=2 x_div=80 y_div=60 xyAmplitude=80 xyFrequency1=30 xyFrequency2=30 \
  rotX0=0 rotX1=0 rotY0=0 rotY1=0 rotZ0=0 rotZ1=0 zoom0=13 zoom1=0
wave_picture wave3.png Mode=3 x_div=100 y_div=80 xyAmplitude=50 xyFrequency1=30 xyFrequency2=30 \
  rotX0=0 rotX1=0 rotY0=0 rotY1=0 rotZ0=3600 rotZ1=100 zoom0=14 zoom1=0
wave_picture wave4.png Mode=4 x_div=80 y_div=60 xyAmplitude=20 xyFrequency1=20 zoom0=10
echo "The wave modes: $out/wave-flat.png and $out/wave1.png to $out/wave4.png"

# The explode effect on the same desktop picture, in a settings store of its own: the wall as
# the first frame shows it, pieces in flight, and spark trails behind them; one seed for all,
# so that the pictures are the same from one run of this script to the next.
explode_home=$(mktemp -d)
temporary+=("$explode_home")
mkdir -p "$explode_home/quorvane"
for shot in "wall 1 0" "flying 150 0" "trails 150 1"; do
  read -r name shot_frames trails <<<"$shot"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"Mode"=dword:00000000\n"useTrails"=dword:%08x\n' \
    "$trails" >"$explode_home/quorvane/settings.reg"
  XDG_CONFIG_HOME="$explode_home" headless --desktop "$desktop" --seed 1 --frames "$shot_frames" \
    --screenshot "$out/explode-$name.png"
done
echo "The explode effect: $out/explode-wall.png, $out/explode-flying.png, $out/explode-trails.png"

# Three seconds of the explode effect with its trails, as a video at 480 x 270, and as a GIF
# at a third of its frame rate for the README.
XDG_CONFIG_HOME="$explode_home" geometry=480x270 headless --desktop "$desktop" --seed 1 \
  --frames 180 --y4m "$out/explode.y4m"
ffmpeg -loglevel error -y -i "$out/explode.y4m" \
  -vf 'fps=20,split[frames][again];[again]palettegen=max_colors=128[palette];[frames][palette]paletteuse' \
  "$out/explode.gif"
echo "The explode effect as a video: $out/explode.y4m, and $out/explode.gif"

# The explode effect on a private headless sway at 1024 x 768 showing the same desktop picture,
# with the default settings.
sway_home=$(mktemp -d)
temporary+=("$sway_home")
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$sway_home" \
  build/default/tests/support/quorvane_sway_picture "$PWD/$binary" "$out/wayland-sway.png"
echo "The saver on sway: $out/wayland-sway.png"

# The saver as the GNOME Shell extension brings it up, on a private headless GNOME Shell at
# 1024 x 768 showing the same desktop picture, with the default settings.
env -u DISPLAY -u WAYLAND_DISPLAY build/default/tests/support/quorvane_gnome_picture \
  "$out/gnome-shell.png"
echo "The saver on GNOME: $out/gnome-shell.png"

# The configuration dialog and its About box, drawn by the real widgets.
QT_QPA_PLATFORM=offscreen build/default/tests/platform/dialogs/render_dialog_pictures "$out"
echo "The configuration dialog: $out/config-dialog.png and $out/about-box.png"
