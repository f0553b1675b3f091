#!/usr/bin/env bash
# `make test-windows`: the Windows build's unit and integration tests under wine, in a fresh wine
# prefix; then the replay scripts played by both hosts' olvane-replay, whose state lines and
# screenshots must agree (SDL's software renderer on both); then the installer, installed
# silently, played from another folder and uninstalled.
#   scripts/test-windows.sh [--no-unit] [WINDOWS_BUILD] [LINUX_BUILD]
# --no-unit leaves the unit and integration tests out. TARN_WINE_PREFIX: the prefix to make
# (default WINDOWS_BUILD/wine-prefix).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
unit=1
if [[ ${1:-} == --no-unit ]]; then
  unit=0
  shift
fi
win=$(cd "${1:-$root/build-windows}" && pwd)
linux=$(cd "${2:-$root/build}" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
[[ -x $WINE ]] || { echo "test-windows: $WINE not found: run scripts/install-deps.sh windows" >&2; exit 1; }
[[ -x $linux/run/olvane-replay ]] || { echo "test-windows: no Linux build in $linux (make build)" >&2; exit 1; }

# A fresh prefix per run, with the crash dialog off: a faulting test ends instead of waiting on it.
export WINEPREFIX=${TARN_WINE_PREFIX:-$win/wine-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
started=$SECONDS
"$WINE" wineboot -i >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
echo "test-windows: wine prefix ready in $((SECONDS - started)) s"
# The test programs find the DLLs in the runtime folder.
export WINEPATH=$("${WINE%64}path" -w "$win/run" 2>/dev/null || echo "Z:${win//\//\\}\\run")

# What the programs under test log, keep and set goes to the prefix's user folders (wine sets
# LOCALAPPDATA and APPDATA in every process from the prefix), which this run made and owns.
profile="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData"

# Headless, as the Linux tests run without a display: SDL's dummy video and software renderer.
export TARN_HEADLESS=1
status=0
if [[ $unit -eq 1 ]]; then
  # Under load a program under wine has once ended with an exception code before printing anything
  # (one test in five full runs, not seen again in ten reruns): a test that fails is run once more,
  # and its first failure stays in the output.
  ctest --test-dir "$win" -L 'unit|integration' --output-on-failure -j "${JOBS:-$(nproc)}" \
    --repeat until-pass:2 || status=1
fi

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
  if ! diff -u "$out/linux/state.txt" "$out/windows/state.txt" >"$out/state.diff"; then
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

# The installer as a player's script would use it: silent, into a folder with a Korean name; the
# installed game plays the demo from another folder as the build does; the uninstaller removes
# the install and the menu entry and keeps the player's settings and logs.
check_installer() {
  local setup target unix scratch menu
  setup=$(ls "$win"/olvane-*-setup.exe 2>/dev/null | head -n 1)
  [[ -n $setup ]] || { echo "test-windows: no installer in $win (make windows)"; return 1; }
  target='C:\게임\Olvane'
  unix=$WINEPREFIX/drive_c/게임/Olvane
  menu="$profile/Roaming/Microsoft/Windows/Start Menu/Programs/Olvane.lnk"
  "$WINE" "$setup" /S "/D=$target" || { echo "test-windows: the installer failed"; return 1; }
  [[ -f $unix/olvane.exe && -f $unix/uninstall.exe && -f $unix/XML/Class.XML ]] ||
    { echo "test-windows: the installer left no game in $unix"; return 1; }
  scratch=$win/hosts/installed
  rm -rf "$scratch" && mkdir -p "$scratch"
  (cd "$scratch" && "$WINE" "$unix/olvane-replay.exe" --out . "$unix/demo.replay" >state.txt 2>err.txt) ||
    { echo "test-windows: the installed olvane-replay.exe failed: $(tail -1 "$scratch/err.txt")"; return 1; }
  cmp -s "$scratch/state.txt" "$win/hosts/demo/linux/state.txt" ||
    { echo "test-windows: the installed game's demo differs from the Linux build's"; return 1; }
  "$WINE" "$unix/uninstall.exe" /S
  # The uninstaller runs on from a copy of itself, so that it can remove its own file.
  for _ in $(seq 60); do [[ -e $unix ]] || break; sleep 0.5; done
  [[ ! -e $unix && ! -e $menu ]] || { echo "test-windows: the uninstaller left $unix or the menu entry"; return 1; }
  [[ -d $profile/Local/Olvane/Log ]] || { echo "test-windows: the player's logs went with the uninstall"; return 1; }
  echo "test-windows: installed silently into $target, played the demo from another folder, uninstalled"
}
check_installer || status=1
exit $status
