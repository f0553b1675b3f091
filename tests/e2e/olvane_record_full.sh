#!/usr/bin/env bash
# Runs the game headless with --record on a full disk (/dev/full) for 5 frames: the recording
# cannot be written, so the game must say so and exit non-zero. Usage: olvane_record_full.sh OLVANE
set -uo pipefail
exe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -a "$(dirname "$exe")/." "$dir/"
rm -rf "$dir/Log"

TARN_HEADLESS=1 OLVANE_CLOSE_AFTER_FRAMES=5 timeout 60 "$dir/olvane" --record /dev/full 2>"$dir/stderr.txt"
status=$?
if [[ $status -eq 0 || $status -eq 124 ]]; then
  echo "olvane --record /dev/full exited with $status; expected a failure"
  exit 1
fi
if ! grep -q 'cannot write the recording /dev/full: No space left on device' "$dir/stderr.txt"; then
  echo "no reason on standard error:"
  cat "$dir/stderr.txt"
  exit 1
fi
echo "olvane --record on a full disk: exit code $status with its reason"
