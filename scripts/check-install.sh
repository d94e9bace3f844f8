#!/bin/bash
# SPDX-License-Identifier: MIT
# Checks the README's install from source and its removal on this machine, in folders of its own
# under the temporary directory: installs only what building and running need
# (scripts/install-deps.sh run), configures a build with -DBUILD_TESTING=OFF in which GoogleTest
# and Google Benchmark cannot be found (the configure fails if it still looked for them), builds
# it, installs it with --strip under a prefix, checks that the programs are there, stripped, and
# that the saver runs, removes it with scripts/uninstall.sh and checks that nothing is left.
# Exits 0 when all of it held. CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs, as for cmake.
#
# Usage: scripts/check-install.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"
prefix="$work/prefix"

scripts/install-deps.sh run
echo "== configure and build without the tests' tools"
# Not even asked for: the two variables stay unused, which --no-warn-unused-cli keeps quiet.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF --no-warn-unused-cli \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$build" >/dev/null

echo "== install under $prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for program in bin/quorvane libexec/quorvane/quorvane-config; do
  if readelf -S --wide "$prefix/$program" | grep -q ' \.symtab '; then
    echo "check-install: $program was installed unstripped" >&2
    exit 1
  fi
  echo "$program: $(stat -c %s "$prefix/$program") bytes, stripped"
done
"$prefix/bin/quorvane" --version
echo "$(find "$prefix" -type f -o -type l | wc -l) files in $(find "$prefix" -type d | wc -l) folders"

echo "== remove"
scripts/uninstall.sh "$build" >/dev/null
if [ -e "$prefix" ]; then
  echo "check-install: left behind:" >&2
  find "$prefix" >&2
  exit 1
fi
echo "Nothing of the install is left."
