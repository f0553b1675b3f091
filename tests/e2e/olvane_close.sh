#!/usr/bin/env bash
# Runs the game from a copy of its runtime folder, lets it draw 30 frames, closes it through its
# close box and checks a clean end: exit code 0 and the start, Destructer and Complete lines,
# each exactly once, in the alaram log. Usage: olvane_close.sh OLVANE headless|xvfb
set -uo pipefail
exe=$1
mode=$2

if [[ $mode == xvfb ]] && ! command -v xvfb-run >/dev/null; then
  echo "SKIPPED: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -a "$(dirname "$exe")/." "$dir/"
rm -rf "$dir/Log"

if [[ $mode == xvfb ]]; then
  unset TARN_HEADLESS
  OLVANE_CLOSE_AFTER_FRAMES=30 timeout 60 xvfb-run -a "$dir/olvane"
else
  TARN_HEADLESS=1 OLVANE_CLOSE_AFTER_FRAMES=30 timeout 60 "$dir/olvane"
fi
status=$?
if [[ $status -ne 0 ]]; then
  echo "olvane ($mode) exited with $status"
  exit 1
fi

alarm=$(cat "$dir"/Log/*.alaram 2>/dev/null)
for line in "Main::Constructer Start Olvane Success" "Main::Destructer Olvane" \
            "Tarn::EnvironmentManager::~EnvironmentManager Complete"; do
  count=$(grep -c -F $'\t'"$line" <<<"$alarm")
  if [[ $count -ne 1 ]]; then
    echo "expected the line '$line' once in the alaram log, found it $count times:"
    echo "$alarm"
    exit 1
  fi
done
echo "olvane ($mode): exit code 0, Destructer once, Complete logged"
