#!/bin/bash
# SPDX-License-Identifier: MIT
# Takes away what `cmake --install BUILD` put in place: every file of BUILD/install_manifest.txt,
# under the DESTDIR that the install recorded in BUILD/install_record.txt, then, deepest first,
# each folder of that record (the folders the installs from BUILD created) that is empty now. A
# folder that was there before the install, or that holds anything else, stays. Run it as the
# user that installed (sudo for a system prefix).
#
# Usage: scripts/uninstall.sh BUILD   (the build folder the install was made from)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: scripts/uninstall.sh BUILD" >&2
  exit 2
fi
build=$1
manifest="$build/install_manifest.txt"
record="$build/install_record.txt"
if [ ! -f "$manifest" ] || [ ! -f "$record" ]; then
  echo "uninstall: $build holds no record of an install (install_manifest.txt and install_record.txt)" >&2
  exit 1
fi
destdir_line=$(head -n 1 "$record")
if [ "${destdir_line#DESTDIR=}" = "$destdir_line" ]; then
  echo "uninstall: $record does not start with the install's DESTDIR" >&2
  exit 1
fi
destdir=${destdir_line#DESTDIR=}

while IFS= read -r file || [ -n "$file" ]; do
  if [ -n "$file" ] && { [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; }; then
    rm -f -- "$destdir$file"
    echo "Removed: $destdir$file"
  fi
done <"$manifest"

# Sorted in reverse, a folder comes before the folders that hold it.
while IFS= read -r folder; do
  if [ -d "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
    echo "Removed: $folder/"
  fi
done < <(tail -n +2 "$record" | LC_ALL=C sort -r)
rm -f -- "$record"
