#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The iCalendar export of 100 years of days (36525 events, into a file, so
# with its flush to the disk) timed with hyperfine beside one run of
# `zentrik-console`. Goal: the whole export takes at most as long as 200
# console runs. Then the peak memory and the file size for 10^2.5 to 10^5.5
# days: memory flat, size linear in the days (peak resident memory is
# mostly the shared libraries the desktop program maps at start).
# Usage: bench/ics_export.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-30}
zentrik="$build/zentrik"
console="$build/zentrik-console"
for exe in "$zentrik" "$console"; do
  [ -x "$exe" ] || { echo "no $exe: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0  # the same bytes every run

hyperfine -N --warmup 3 --runs "$runs" --export-csv "$work/times.csv" \
  "$zentrik --ics $work/century.ics --days 36525 1/1/2000" \
  "$console 7/26/1995" >&2
# Columns: command, mean, stddev, median, ... (seconds); row 2 is the export.
awk -F, 'NR == 2 { e = $4 } NR == 3 { c = $4 }
  END { printf "median export of 36525 days %.1f ms, console %.2f ms, 200 console runs %.1f ms, ratio %.2f (goal <= 1.00)\n",
        e * 1e3, c * 1e3, 200 * c * 1e3, e / (200 * c) }' "$work/times.csv"

printf "%10s %12s %14s %12s\n" days "peak KiB" bytes "bytes/day"
for days in 365 3652 36525 365250; do
  /usr/bin/time -f %M -o "$work/rss" "$zentrik" --ics "$work/out.ics" --days "$days" 1/1/2000
  bytes=$(stat -c %s "$work/out.ics")
  awk -v d="$days" -v r="$(cat "$work/rss")" -v b="$bytes" \
    'BEGIN { printf "%10d %12d %14d %12.1f\n", d, r, b, b / d }'
done
