#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zentrik-console for scripts. One day of --json and of --format against
# /bin/date (goal: at most 1.0 times date, as the report is); 36525 days of
# JSON Lines against one report run (goal: at most a tenth of 200 report
# runs); then peak memory for 1 to 365250 days (goal: flat).
# Usage: bench/day_output.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-300}
console="$build/zentrik-console"
[ -x "$console" ] || { echo "no $console: build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Columns: command, mean, stddev, median, user, system, min, max (seconds).
summary='NR > 1 { printf "%-58s median %8.2f ms  min %8.2f ms  max %8.2f ms\n", $1, $4 * 1e3, $7 * 1e3, $8 * 1e3 }'
hyperfine -N --style none --warmup 50 --runs "$runs" --export-csv "$work/one.csv" \
  "$console 7/26/1995" "$console --json 7/26/1995" \
  "$console --format 'Kin {kin} {seal} {tone}' 7/26/1995" "/bin/date" \
  2> >(grep -v -e '^ *Warning: ' -e '^ *$' >&2)
awk -F, "$summary"'
  NR == 2 { r = $4 } NR == 3 { j = $4 } NR == 4 { f = $4 } NR == 5 { d = $4 }
  END { printf "runs %d; ratio to date: report %.2f, --json %.2f, --format %.2f (goal <= 1.00)\n",
        '"$runs"', r / d, j / d, f / d }' "$work/one.csv"

hyperfine -N --style none --warmup 3 --runs 30 --export-csv "$work/many.csv" \
  "$console --json --days 36525 1/1/2000" "$console 7/26/1995" \
  2> >(grep -v -e '^ *Warning: ' -e '^ *$' >&2)
awk -F, "$summary"'
  NR == 2 { j = $4; lo = $7; hi = $8 } NR == 3 { c = $4 }
  END { printf "36525 days of JSON Lines %.1f ms (%.1f..%.1f), 200 report runs %.1f ms, ratio %.3f (goal <= 0.100)\n",
        j * 1e3, lo * 1e3, hi * 1e3, 200 * c * 1e3, j / (200 * c) }' "$work/many.csv"

printf "%10s %12s %14s\n" days "peak KiB" bytes
for days in 1 365 36525 365250; do
  /usr/bin/time -f %M -o "$work/rss" "$console" --json --days "$days" 1/1/2000 > "$work/out.jsonl"
  printf "%10d %12d %14d\n" "$days" "$(cat "$work/rss")" "$(stat -c %s "$work/out.jsonl")"
done
