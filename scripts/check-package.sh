#!/usr/bin/env bash
# Checks a built Debian package of the game as a player would meet it: unpacked into a scratch
# root (dpkg-deb -x, nothing installed), the demo played by the unpacked olvane-replay from
# another folder, headless. Passes when the demo ends cleanly with its screenshots and nothing was
# written into the unpacked tree. Usage: scripts/check-package.sh [build/olvane_*.deb]
#   or scripts/check-package.sh --build BUILD_DIR: the package `make package` left there, skipped
#   (exit 77) when there is none or it is older than the build's game.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == --build ]]; then
  deb=$(ls "$2"/olvane_*.deb 2>/dev/null | head -n 1 || true)
  if [[ -z $deb ]]; then
    echo "SKIPPED: no package in $2 (make package)"
    exit 77
  fi
  if [[ $deb -ot $2/run/olvane ]]; then
    echo "SKIPPED: $deb is older than the build's game (make package again)"
    exit 77
  fi
else
  deb=${1:-$(ls "$here"/build/olvane_*.deb 2>/dev/null | head -n 1)}
fi
[[ -f $deb ]] || { echo "check-package: no package given or found (make package)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
mkdir -p "$scratch/caller" "$scratch/out"
listing() { (cd "$scratch/root" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

(cd "$scratch/caller" && XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" \
  timeout 120 "$scratch/root/usr/bin/olvane-replay" --out "$scratch/out" "$here/content/demo.replay" \
  >"$scratch/replay.txt" 2>&1) || { cat "$scratch/replay.txt"; echo "check-package: the demo failed" >&2; exit 1; }

shots=$(find "$scratch/out" -name '*.png' | wc -l)
[[ $shots -gt 0 ]] || { echo "check-package: the demo wrote no screenshot" >&2; exit 1; }
[[ "$(listing)" == "$before" ]] || { echo "check-package: the game wrote into its install" >&2; exit 1; }
[[ -z "$(ls -A "$scratch/caller")" ]] || { echo "check-package: the game wrote into its caller's folder" >&2; exit 1; }
echo "check-package: $(basename "$deb"): the demo played from the unpacked package, $shots screenshots, install untouched"
