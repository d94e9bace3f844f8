#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a command with an X display: the caller's when DISPLAY works, else a private Xvfb that is
# stopped again when the command ends. Usage: with-display.sh [--private] COMMAND...
set -euo pipefail

private=0
if [ "${1:-}" = "--private" ]; then
  private=1
  shift
fi

if [ $private -eq 0 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi

size="${XVFB_SCREEN:-1920x1080x24}"
displayfd_pipe=$(mktemp -u)
mkfifo "$displayfd_pipe"
Xvfb -displayfd 4 -screen 0 "$size" -noreset -nolisten tcp 4>"$displayfd_pipe" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true; rm -f "$displayfd_pipe"' EXIT
read -r display_number < "$displayfd_pipe"
export DISPLAY=":$display_number"
"$@"
