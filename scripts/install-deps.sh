#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, and only those missing.
# Safe to run again: with everything present it prints one line and does nothing.
# Groups named as arguments add what only some commands need: `fuzz` (clang and its libFuzzer
# runtime, for `make fuzz`), `docs` (doxygen, for `make docs`), `bench` (the peer libraries the
# benchmarks compare with, for `make bench`), `checks` (clang-format,
# clang-tidy and clang with its sanitizer runtime, for `make format-check`, `make tidy` and the
# clang build in CI), `windows` (mingw-w64, wine, nsis, then the Windows libraries built from
# Debian's source packages by scripts/build-windows-deps.sh, for `make windows` and its tests).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libfreetype-dev libboost-date-time-dev libboost-stacktrace-dev libkissfft-dev fonts-nanum
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils
)
windows=0
for group in "$@"; do
  case $group in
  fuzz) PACKAGES+=(clang libclang-rt-dev) ;;
  checks) PACKAGES+=(clang libclang-rt-dev clang-format clang-tidy) ;;
  docs) PACKAGES+=(doxygen) ;;
  bench) PACKAGES+=(libpugixml-dev libtinyxml2-dev libspdlog-dev) ;;
  # dpkg-dev for `apt-get source`; xdotool drives the game's window under Xvfb; python3 compares
  # the two hosts' screenshots.
  windows)
    PACKAGES+=(mingw-w64 wine64 xvfb xauth xdotool nsis libz-mingw-w64-dev dpkg-dev xz-utils python3)
    windows=1
    ;;
  *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  [[ $windows -eq 0 ]] || exec "$(dirname "${BASH_SOURCE[0]}")/build-windows-deps.sh"
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: not root and no sudo; install them as root and run again" >&2
  exit 1
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; this script supports Debian and its derivatives" >&2
  echo "install-deps: install by hand: ${missing[*]}" >&2
  exit 1
fi

# Runs apt-get, waiting while another apt or dpkg holds its lock (an update in the background,
# a second install): up to LOCK_WAIT_SECONDS, with one line that says so.
LOCK_WAIT_SECONDS=${LOCK_WAIT_SECONDS:-600}
LOCK_POLL_SECONDS=${LOCK_POLL_SECONDS:-5}
apt_get() {
  local started=$SECONDS said=0 log
  log=$(mktemp)
  while ! "${SUDO[@]}" apt-get "$@" 2>"$log"; do
    if ! grep -q 'Could not get lock\|is held by process\|Unable to acquire the dpkg' "$log" ||
      ((SECONDS - started >= LOCK_WAIT_SECONDS)); then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [[ $said -eq 0 ]]; then
      echo "install-deps: another apt or dpkg holds its lock; waiting for it (up to ${LOCK_WAIT_SECONDS} s)" >&2
      said=1
    fi
    sleep "$LOCK_POLL_SECONDS"
  done
  rm -f "$log"
}

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq || { echo "install-deps: apt-get update failed" >&2; exit 1; }
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: done"
[[ $windows -eq 0 ]] || exec "$(dirname "${BASH_SOURCE[0]}")/build-windows-deps.sh"
