#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the saver and runs the whole test suite: the optimised build with warnings as errors
# (and its end-to-end runs again with EGL contexts instead of GLX), the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the thread tests under ThreadSanitizer.
# Installs what is missing first; starts a private Xvfb for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

# The tests never read or write the user's own settings or XScreenSaver preferences.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home"
export XDG_CONFIG_HOME="$test_home/.config"

# The sanitizers' options and suppressions are set by the asan and tsan test presets.
for preset in ci asan tsan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests" >&2
  if [ "$preset" = ci ]; then
    # As a packager runs it: no display, so every test that needs X must bring its own.
    env -u DISPLAY ctest --preset "$preset"
    echo "== $preset end-to-end tests through EGL" >&2
    env -u DISPLAY QUORVANE_GL=egl ctest --preset "$preset" -L e2e
  else
    scripts/with-display.sh --private ctest --preset "$preset"
  fi
done
