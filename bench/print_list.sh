#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `zentrik --list LIST --print` of style 0 on a CUPS server of the
# benchmark's own: a list of 1000 successive days, timed with hyperfine
# (against the zentrik of another build on the same server when one is
# given, the two runs taking turns), then the peak resident memory (GNU
# time) of lists of 10, 1000 and 10,000 lines, flat when each job leaves
# nothing behind.
# Usage: bench/print_list.sh [BUILD_DIR] [OTHER_ZENTRIK]
set -euo pipefail
build=${1:-build}
other=${2:-}
[ -z "$other" ] || [ -x "$other" ] || { echo "no program $other" >&2; exit 1; }
. "$(dirname "$0")/print_server.sh"

# n successive days from 1 January 1996 (28 to a month).
make_list() {
  local n=$1 i
  for ((i = 0; i < n; i++)); do
    echo "$((i / 28 % 12 + 1))/$((i % 28 + 1))/$((1996 + i / 336))"
  done >"$out/days$n.lst"
}
for n in 10 1000 10000; do make_list "$n"; done

commands=("$zentrik --list $out/days1000.lst --print --style 0")
[ -z "$other" ] || commands+=("$other --list $out/days1000.lst --print --style 0")
hyperfine -N --warmup 1 --runs 5 --export-markdown "$out/times.md" "${commands[@]}" >/dev/null
cat "$out/times.md"
echo

for n in 10 1000 10000; do
  kb=$(/usr/bin/time -f %M "$zentrik" --list "$out/days$n.lst" --print --style 0 2>&1 >/dev/null | tail -1)
  printf '%6s lines: peak memory %8s kB\n' "$n" "$kb"
done
