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

# The explode effect on a test picture, in a settings store of its own: the wall as the first
# frame shows it, pieces in flight, and spark trails behind them.
explode_store=$(mktemp -d)
trap 'rm -rf "$explode_store"' EXIT
mkdir -p "$explode_store/quorvane"
for shot in "wall 1 0" "flying 150 0" "trails 150 1"; do
  read -r name frames trails <<<"$shot"
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pellmarch\\ScreenSavers\\Quorvane]\n"Mode"=dword:00000000\n"useTrails"=dword:%08x\n' \
    "$trails" >"$explode_store/quorvane/settings.reg"
  XDG_CONFIG_HOME="$explode_store" XVFB_SCREEN=1920x1080x24 scripts/with-display.sh --private \
    bash -c '"$1" && exec "$2" /s --frames "$3" --screenshot "$4"' run \
    build/default/tests/support/set_root_picture "$binary" "$frames" "$out/explode-$name.png"
done
echo "Pictures of the explode effect: $out/explode-wall.png, explode-flying.png, explode-trails.png"
