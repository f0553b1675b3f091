#!/usr/bin/env bash
# The layer check on a small tree: host code in the host folders passes; the same code in a
# portable folder, or a host picked by #if there, fails with the file and line named.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/platform/posix" "$tree/src/platform/win32" "$tree/src/core" "$tree/app/tool"

glibc_fault='#include <malloc.h>
void Fault() { malloc_stats(); }'
echo "$glibc_fault" >"$tree/src/platform/posix/Fault.cpp"
printf '#include <windows.h>\nvoid Wait() { Sleep(1); }\n' >"$tree/src/platform/win32/Wait.cpp"
echo '#include "platform/system/System.h"' >"$tree/src/core/Clean.cpp"
if ! out=$(bash "$check" "$tree" 2>&1); then
  echo "FAIL: host code inside the host folders was refused: $out"
  exit 1
fi

expect_refused() { # file, text, what the output must name
  printf '%s\n' "$2" >"$tree/$1"
  if out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: $1 passed: $2"
    exit 1
  fi
  grep -qF "$3" <<<"$out" || { echo "FAIL: output does not name $3: $out"; exit 1; }
  rm "$tree/$1"
}
expect_refused src/core/Fault.cpp "$glibc_fault" "src/core/Fault.cpp:1:#include <malloc.h>"
expect_refused src/core/Fault.cpp "$glibc_fault" "src/core/Fault.cpp:2:void Fault() { malloc_stats(); }"
expect_refused src/core/Stream.cpp 'void Swap(FILE* f) { stderr = f; }' "src/core/Stream.cpp:1"
expect_refused app/tool/main.cpp 'void Go() { MultiByteToWideChar(949, 0, 0, 0, 0, 0); }' "app/tool/main.cpp:1"
expect_refused app/tool/main.cpp '#include <sys/stat.h>' "app/tool/main.cpp:1"
expect_refused src/core/Pick.h '#ifdef _WIN32' "src/core/Pick.h:1"
expect_refused src/core/Pick.h '#if defined(__linux__) && 1' "src/core/Pick.h:1"
echo "layer check: host code found where it does not belong, and only there"
