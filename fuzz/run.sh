#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target for SECONDS each, starting from the seeds in
# fuzz/corpus/NAME and keeping what it finds in BUILD_DIR/corpus/NAME. Prints
# one line per target: runs, seconds, executions per second and the coverage
# edges reached. A target that finds a fault stops, leaves its input in
# BUILD_DIR/crashes/, and the script fails. The targets' temporary files go
# into BUILD_DIR/tmp, removed at the end whatever a target left there.
# Usage: fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-fuzz}
seconds=${2:-60}
targets=(date_argument color profile list_file utf8 window command_line day_template ics output_file)
mkdir -p "$build/crashes" "$build/tmp"
build=$(cd "$build" && pwd)  # a target may change its folder while it runs
export TMPDIR="$build/tmp"
trap 'rm -rf "$build/tmp"' EXIT
printf '%-16s %12s %8s %12s %8s\n' target runs seconds execs/s edges
status=0
for name in "${targets[@]}"; do
  exe="$build/fuzz/${name}_fuzz"
  [ -x "$exe" ] || { echo "no $exe: build the fuzz targets first" >&2; exit 1; }
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  log="$build/$name.log"
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/crashes/$name-" "$corpus" "$here/corpus/$name" >"$log" 2>&1; then
    echo "fuzz target $name found a fault; its log: $log" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  [ -n "$took" ] || took=$seconds
  rate=$(( ${runs:-0} / (took > 0 ? took : 1) ))
  edges=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$log" | tail -1)
  printf '%-16s %12s %8s %12s %8s\n' "$name" "${runs:-0}" "$took" "$rate" "${edges:-0}"
done
exit $status
