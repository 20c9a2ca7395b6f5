#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `zentrik-console 7/26/1995` against `/bin/date` side by side over many
# runs and prints the ratio of the medians. Goal: within 1.3 times date.
# Usage: bench/console_vs_date.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-500}
console="$build/zentrik-console"
[ -x "$console" ] || { echo "no $console: build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
# Only the figures are printed: hyperfine's own remarks (outliers, short
# commands) say nothing the medians below do not.
hyperfine -N --style none --warmup 50 --runs "$runs" --export-csv "$csv" \
  "$console 7/26/1995" "/bin/date" 2> >(grep -v -e '^ *Warning: ' -e '^ *$' >&2)
# Columns: command, mean, stddev, median, user, system, min, max (seconds);
# row 2 is the console.
awk -F, 'NR > 1 { printf "%-32s mean %6.0f us  median %6.0f us  min %6.0f us  max %6.0f us\n",
                         $1, $2 * 1e6, $4 * 1e6, $7 * 1e6, $8 * 1e6 }
  NR == 2 { c = $4 } NR == 3 { d = $4 }
  END { printf "median zentrik-console %.0f us, date %.0f us, ratio %.2f (goal <= 1.30)\n",
        c * 1e6, d * 1e6, c / d }' "$csv"
