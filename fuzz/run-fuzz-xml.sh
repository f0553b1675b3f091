#!/usr/bin/env bash
# Builds the XML fuzz target with clang in its own build folders and runs it for FUZZ_SECONDS
# (default 600) on one job, with a corpus seeded from tests/data/xml (FUZZ_ARGS: more libFuzzer
# options). Crashes land in build-fuzz/artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-600}
libs=${FUZZ_BUILD:-$root/build-fuzz}
corpus=$libs/corpus-xml
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"

CC=clang CXX=clang++ cmake -S "$root" -B "$libs/lib" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARN_BUILD_TESTS=OFF -DTARN_WERROR=OFF -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_PROJECT_INCLUDE="$root/fuzz/FuzzTargets.cmake" >/dev/null
cmake --build "$libs/lib" -j 2 --target fuzz_xml

# Seeds: every fixture, behind the two option bytes (text mode, then file mode under cp949).
mkdir -p "$corpus" "$libs/artifacts"
for seed in "$root"/tests/data/xml/*; do
  [ -f "$seed" ] || continue
  name=$(basename "$seed")
  { printf '\x00\x00'; cat "$seed"; } >"$corpus/text-$name"
  { printf '\x08\x01'; cat "$seed"; } >"$corpus/file-$name"
done

"$libs/lib/fuzz_xml" "$corpus" -max_total_time="$seconds" -max_len=65536 \
  -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$libs/artifacts/" -print_final_stats=1 ${FUZZ_ARGS:-}
