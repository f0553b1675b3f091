#!/usr/bin/env bash
# Runs every benchmark program of a build folder and prints one summary table at the end.
# Every line goes to this script's stdout (stderr merged), so `make bench > f 2>&1` keeps it all.
set -uo pipefail
build=${1:-build-bench}
summary=$(mktemp)
output=$(mktemp)
trap 'rm -f "$summary" "$output"' EXIT
status=0
for exe in "$build"/bench/bench_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name=$(basename "$exe")
  echo "== $name"
  # A program prints its comparison lines prefixed with "SUMMARY " for the closing table. The copy
  # goes to a file of our own rather than /dev/stderr, which reopens (and truncates) a redirect.
  if ! "$exe" --benchmark_min_time=0.2 2>&1 | tee "$output"; then
    status=1
  fi
  sed -n 's/^SUMMARY //p' "$output" >>"$summary"
done
echo
echo "== summary"
column -t -s $'\t' "$summary" 2>/dev/null || cat "$summary"
exit $status
