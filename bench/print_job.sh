#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `zentrik --print` of style 10 with 200 copies to a CUPS server of the
# benchmark's own, from its start to the job complete at the server,
# against `zentrik --print-to` of the same pages: time (hyperfine) and
# peak memory (GNU time). Then the in-process cases of zentrik_print_bench
# (the job, the file, Cancel while a job runs).
# Usage: bench/print_job.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
. "$(dirname "$0")/print_server.sh"
job="$zentrik --print --style 10 --copies 200 7/26/1995"
file="$zentrik --print-to $out/page.pdf --style 10 --copies 200 7/26/1995"
hyperfine --warmup 1 --runs 5 --export-markdown "$out/times.md" \
  -n "zentrik --print, until the job is complete at the server" "$job && $serve --wait" \
  -n "zentrik --print-to" "$file" >/dev/null
cat "$out/times.md"
echo
for name in job file; do
  command=${!name}
  peak=0
  for _ in 1 2 3; do
    kb=$(/usr/bin/time -f %M $command 2>&1 >/dev/null | tail -1)
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  printf '%-5s peak memory %8s kB\n' "$name" "$peak"
done
echo
# The distribution's benchmark library is a debug build and says so; that
# notice is about the library, not about these timings.
"$serve" --benchmark_min_time=0.5 2> >(grep -v 'Library was built as DEBUG' >&2)
