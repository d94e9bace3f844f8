#!/bin/bash
# Builds the saver and runs the whole test suite: the optimised build with warnings as errors,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the thread tests
# under ThreadSanitizer. Installs what is missing first; starts a private Xvfb for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/tsan.supp:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for preset in ci asan tsan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests" >&2
  scripts/with-display.sh --private ctest --preset "$preset"
done
