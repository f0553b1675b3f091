#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints one summary table at the end.
set -uo pipefail
build=${1:-build-bench}
summary=$(mktemp)
status=0
for exe in "$build"/bench/bench_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name=$(basename "$exe")
  echo "== $name"
  # A program prints its comparison lines prefixed with "SUMMARY " for the closing table.
  if ! "$exe" --benchmark_min_time=0.2 | tee /dev/stderr | sed -n 's/^SUMMARY //p' >>"$summary"; then
    status=1
  fi
done 2>&1
echo
echo "== summary"
column -t -s $'\t' "$summary" 2>/dev/null || cat "$summary"
rm -f "$summary"
exit $status
