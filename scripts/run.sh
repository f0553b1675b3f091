#!/usr/bin/env bash
# `make run`: starts the game from a build folder in its window when there is a display; without
# one, plays content/demo.replay headless through all three screens and lists its screenshots.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
run="$build/run"

# A display is usable when DISPLAY (or WAYLAND_DISPLAY) names one that answers; without a way to
# ask, its presence has to do.
display_answers() {
  if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    return 0
  fi
  [[ -n ${DISPLAY:-} ]] || return 1
  if command -v xdpyinfo >/dev/null; then
    timeout 5 xdpyinfo >/dev/null 2>&1
  elif command -v xset >/dev/null; then
    timeout 5 xset q >/dev/null 2>&1
  fi
}

if [[ ! -x "$run/olvane" || ! -x "$run/olvane-replay" ]]; then
  echo "The game is not built in $build yet: run 'make run' from $root." >&2
  exit 1
fi

if [[ ${TARN_HEADLESS:-0} == 0 ]] && display_answers; then
  echo "Starting Olvane in its window (close the window to quit; its logs go to $run/Log/)."
  echo "Keys: Enter leaves the opening, Space draws a card, Enter keeps it, the arrows walk."
  exec "$run/olvane"
fi

demo="$build/demo"
echo "No display: playing content/demo.replay headless (the whole game: opening, cards, map)."
mkdir -p "$demo"
rm -f "$demo"/*.png
if ! "$run/olvane-replay" --out "$demo" "$root/content/demo.replay"; then
  echo "The demo did not play to its end (see the line above and $run/Log/)." >&2
  exit 1
fi
echo "The demo played to its end. Its screenshots:"
for shot in "$demo"/*.png; do
  echo "  $shot"
done
