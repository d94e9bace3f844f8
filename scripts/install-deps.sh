#!/bin/bash
# Installs the Debian packages that building, testing and running the saver need. Does nothing
# when they are all present; uses sudo only when not run as root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  libx11-dev libxext-dev libxtst-dev libgl1-mesa-dev libglu1-mesa-dev
  qt6-base-dev libpng-dev libjpeg-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # running: an X server without a display, Mesa's software renderer, fonts, the opener
  xvfb x11-utils xauth libgl1-mesa-dri fonts-liberation2 xdg-utils
  # the XScreenSaver daemon that one end-to-end test runs the saver under
  xscreensaver
)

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
