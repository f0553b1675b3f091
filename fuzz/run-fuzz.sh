#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan, UBSan) in build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) on its corpus, seeded from fuzz/corpus/<target>/, with its dictionary
# from fuzz/dict/ when there is one. Prints one line per target: executions, coverage, findings.
# FUZZ_TARGETS: the targets to run (default all); FUZZ_ARGS: more libFuzzer options (a long
# campaign: "-fork=1 -ignore_crashes=1" goes on after a finding); FUZZ_NO_BUILD=1: run what is
# built. A finding lands in build-fuzz/artifacts/<target>/ and makes the run exit 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
out=${FUZZ_BUILD:-$root/build-fuzz}
libs=$out/lib
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
all=$(sed -n '/^set(TARN_FUZZ_TARGETS/,/^)/p' "$root/fuzz/FuzzTargets.cmake" | sed -n 's/^  \([a-z_0-9]*\).*/\1/p')
targets=${FUZZ_TARGETS:-$all}

if [[ -z ${FUZZ_NO_BUILD:-} ]]; then
  bash "$root/scripts/install-deps.sh" fuzz
  CC=clang CXX=clang++ cmake -S "$root" -B "$libs" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTARN_BUILD_TESTS=OFF -DTARN_WERROR=OFF -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_PROJECT_INCLUDE="$root/fuzz/FuzzTargets.cmake" >/dev/null
  # shellcheck disable=SC2046
  cmake --build "$libs" -j "${FUZZ_JOBS:-2}" --target $(printf 'fuzz_%s ' $targets)
fi

failed=0
for name in $targets; do
  corpus=$out/corpus/$name
  artifacts=$out/artifacts/$name
  work=$out/work/$name
  log=$out/logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$work" "$out/logs"
  dict=()
  [[ -f $root/fuzz/dict/$name.dict ]] && dict=(-dict="$root/fuzz/dict/$name.dict")
  before=$(find "$artifacts" -type f | wc -l)
  status=0
  # New inputs go to the working corpus; the seeds in the repository are only read.
  (cd "$work" && "$libs/fuzz_$name" "$corpus" "$root/fuzz/corpus/$name" -max_total_time="$seconds" \
    -max_len=65536 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "${dict[@]}" ${FUZZ_ARGS:-}) >"$log" 2>&1 || status=$?
  findings=$(( $(find "$artifacts" -type f | wc -l) - before ))
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [[ -n $executions ]] || executions=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1) # fork mode
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-14s executions %9s  coverage %6s  features %6s  findings %s\n' \
    "$name" "${executions:-0}" "${coverage:-0}" "${features:-0}" "$findings"
  if [[ $status -ne 0 || $findings -ne 0 ]]; then
    failed=1
    echo "  exit status $status; log: $log; findings in $artifacts/" >&2
    grep -m3 -E 'ERROR|SUMMARY|deadly signal' "$log" | sed 's/^/  /' >&2 || true
  fi
done
exit $failed
