#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that one use of the tree needs, named by the lists given (run
# when none is): run (building the saver and running it), test (the test suite, the benchmarks
# and the pictures of scripts/run.sh, on top of run) or package (building the Debian package).
# Does nothing when they are all present; uses sudo only when not run as root.
set -euo pipefail

run_packages=(
  # build
  cmake ninja-build g++ pkg-config
  libx11-dev libx11-xcb-dev libxcb-glx0-dev libxext-dev libxrandr-dev libxinerama-dev libgl1-mesa-dev
  libglu1-mesa-dev libegl-dev
  qt6-base-dev libpng-dev libjpeg-dev
  libwayland-dev wayland-protocols libxkbcommon-dev libsystemd-dev
  # the GNOME Shell extension's settings schema, compiled at build time
  libglib2.0-bin
  # running: Mesa's software renderer (GLX and EGL) where there is no other, the display check,
  # the opener
  libgl1-mesa-dri libegl-mesa0 x11-utils xdg-utils
  # the dialog as a native Wayland window: Qt's Wayland platform plugin
  qt6-wayland
)
test_packages=(
  # the tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev clang libclang-rt-14-dev
  # an X server without a display, fonts for the dialog pictures
  xvfb xauth fonts-liberation2
  # an X server with two monitors on one screen (Xorg with the dummy video driver, xrandr)
  xserver-xorg-video-dummy x11-xserver-utils
  # the manual page check, the shells that load the completions, the histories of the version
  # test
  mandoc zsh fish git
  # the XScreenSaver daemon that one end-to-end test runs the saver under
  xscreensaver
  # a Wayland compositor without a display, its background, screen copy, keys and idle timer
  sway swaybg grim wtype swayidle dbus
  # a Wayland compositor with xdg-shell and no layer-shell
  weston
  # GNOME Shell, run headless with the extension
  gnome-shell mutter
  # the README's video of scripts/run.sh, made from the saver's YUV4MPEG2 stream
  ffmpeg
)
package_packages=(dpkg-dev lintian)

lists=("$@")
if [ ${#lists[@]} -eq 0 ]; then
  lists=(run)
fi
packages=()
for list in "${lists[@]}"; do
  case "$list" in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${run_packages[@]}" "${test_packages[@]}") ;;
    package) packages+=("${package_packages[@]}") ;;
    *)
      echo "usage: scripts/install-deps.sh [run|test|package]..." >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
