#!/usr/bin/env bash
# Starts the game from a build folder: in a window when there is a display, else the headless demo.
set -euo pipefail
build=${1:-build}
run="$build/run"
if [[ -x "$run/olvane" && -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$run/olvane"
fi
if [[ -x "$run/olvane-replay" ]]; then
  echo "No display: playing content/demo.replay headless; screenshots go to $build/demo/"
  mkdir -p "$build/demo"
  exec "$run/olvane-replay" --out "$build/demo" content/demo.replay
fi
echo "The game is not built yet; the SDK's tests run with: make test"
ls "$run" 2>/dev/null
