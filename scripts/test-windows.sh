#!/usr/bin/env bash
# `make test-windows`: the Windows build's unit and integration tests under wine, in a fresh wine
# prefix, then the replay scripts played by both hosts' olvane-replay, whose state lines and
# screenshots must agree (SDL's software renderer on both).
#   scripts/test-windows.sh [WINDOWS_BUILD] [LINUX_BUILD]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
win=$(cd "${1:-$root/build-windows}" && pwd)
linux=$(cd "${2:-$root/build}" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
[[ -x $WINE ]] || { echo "test-windows: $WINE not found: run scripts/install-deps.sh windows" >&2; exit 1; }
[[ -x $linux/run/olvane-replay ]] || { echo "test-windows: no Linux build in $linux (make build)" >&2; exit 1; }

# A fresh prefix per run, with the crash dialog off: a faulting test ends instead of waiting on it.
export WINEPREFIX=$win/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
started=$SECONDS
"$WINE" wineboot -i >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
echo "test-windows: wine prefix ready in $((SECONDS - started)) s"
# The test programs find the DLLs in the runtime folder.
export WINEPATH=$("${WINE%64}path" -w "$win/run" 2>/dev/null || echo "Z:${win//\//\\}\\run")

# What the programs under test log, keep and set goes to the build tree, never to the prefix's user.
export LOCALAPPDATA=$win/tests/state APPDATA=$win/tests/config
mkdir -p "$LOCALAPPDATA" "$APPDATA"

# Headless, as the Linux tests run without a display: SDL's dummy video and software renderer.
export TARN_HEADLESS=1
status=0
ctest --test-dir "$win" -L 'unit|integration' --output-on-failure -j "${JOBS:-$(nproc)}" || status=1

# Both hosts play each script, each in a folder of its own for the screenshots.
compare_script() {
  local script=$1 name out
  name=$(basename "$script" .replay)
  out=$win/hosts/$name
  rm -rf "$out"
  mkdir -p "$out/linux" "$out/windows"
  if ! (cd "$out/linux" && "$linux/run/olvane-replay" --out . "$script" >state.txt 2>err.txt); then
    echo "test-windows: $name: the Linux build failed: $(tail -1 "$out/linux/err.txt")"
    return 1
  fi
  if ! (cd "$out/windows" && "$WINE" "$win/run/olvane-replay.exe" --out . "$script" \
        >state.txt 2>err.txt) 2>/dev/null; then
    echo "test-windows: $name: olvane-replay.exe failed: $(tail -1 "$out/windows/err.txt")"
    return 1
  fi
  tr -d '\r' <"$out/windows/state.txt" >"$out/windows/state.lf"
  if ! diff -u "$out/linux/state.txt" "$out/windows/state.lf" >"$out/state.diff"; then
    echo "test-windows: $name: the state lines differ ($out/state.diff):"
    head -20 "$out/state.diff"
    return 1
  fi
  local shots=0 shot
  for shot in "$out"/linux/*.png; do
    [[ -e $shot ]] || continue
    python3 "$root/scripts/compare-png.py" "$shot" "$out/windows/$(basename "$shot")" ||
      { echo "test-windows: $name: $(basename "$shot") differs"; return 1; }
    shots=$((shots + 1))
  done
  echo "test-windows: $name: $(wc -l <"$out/linux/state.txt") state lines and $shots screenshots the same on both hosts"
}
for script in "$root/content/demo.replay" "$root"/tests/data/hosts/*.replay; do
  compare_script "$script" || status=1
done
exit $status
