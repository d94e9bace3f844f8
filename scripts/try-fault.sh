#!/bin/bash
# SPDX-License-Identifier: MIT
# Puts one small fault into a source file, rebuilds, runs the tests and puts the file back:
# a quick way to see that some test guards a rule. Prints "caught" (exit 0) when a test fails,
# "missed" (exit 1) when every test still passes.
#
# Usage: scripts/try-fault.sh FILE SED-EXPRESSION [CTEST-ARGUMENTS...]
#   scripts/try-fault.sh src/render/scene.cpp 's/0.1f, 0.1f, 0.1f/0.2f, 0.2f, 0.2f/'
#   scripts/try-fault.sh src/render/scene.cpp 's/120.0/110.0/' -R Scene
# The build folder is build/default unless BUILD_DIR names another (configured beforehand).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: scripts/try-fault.sh FILE SED-EXPRESSION [CTEST-ARGUMENTS...]" >&2
  exit 2
fi
file=$1
expression=$2
shift 2
build_dir=${BUILD_DIR:-build/default}

original=$(mktemp)
cp "$file" "$original"
# Put back and rebuilt, so that no later test run meets the fault.
trap 'cp "$original" "$file"; rm -f "$original"; touch "$file"; cmake --build "$build_dir" >/dev/null 2>&1 || true' EXIT

sed -i -e "$expression" "$file"
if cmp -s "$file" "$original"; then
  echo "the expression changed nothing in $file" >&2
  exit 2
fi
diff -u "$original" "$file" | sed -n '3,$p' | grep '^[-+]' >&2 || true

if ! cmake --build "$build_dir" >/dev/null 2>&1; then
  echo "caught (the build fails)"
  exit 0
fi
log=$(mktemp)
if scripts/with-display.sh --private ctest --test-dir "$build_dir" -j "$(nproc)" \
  --timeout 120 "$@" >"$log" 2>&1; then
  rm -f "$log"
  echo "missed"
  exit 1
fi
grep -E '\*\*\*(Failed|Exception|Timeout)' "$log" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: //; s/ \.+\**/ /' >&2
rm -f "$log"
echo "caught"
