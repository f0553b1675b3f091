#!/usr/bin/env bash
# Runs a test program on a virtual X server, so that SDL opens real X11 windows.
set -uo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "SKIPPED: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
unset TARN_HEADLESS
exec timeout 100 xvfb-run -a "$@"
