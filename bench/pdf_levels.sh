#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `zentrik --print-to` of page styles into a PDF at each zlib level of
# its streams (hyperfine), with the file sizes: the table the program's
# level (platform/qt/dc/pdf_document.h) was chosen from. The level is set by
# a preloaded deflateInit (deflate_level_preload.cpp).
# Usage: bench/pdf_levels.sh [BUILD_DIR] [STYLES...]   (default styles 0 9 10 101)
set -euo pipefail
build=${1:-build}
shift || true
styles=("$@")
[ ${#styles[@]} -gt 0 ] || styles=(0 9 10 101)
levels=(1 2 3 4 6 9)
zentrik="$build/zentrik"
preload="$build/bench/deflate_level_preload.so"
for f in "$zentrik" "$preload"; do [ -e "$f" ] || { echo "no $f: build with the benchmarks first" >&2; exit 1; }; done
preload=$(realpath "$preload")
. "$(dirname "$0")/page_runs.sh"
for s in "${styles[@]}"; do
  commands=()
  for l in "${levels[@]}"; do
    commands+=("env LD_PRELOAD=$preload ZENTRIK_BENCH_DEFLATE_LEVEL=$l $zentrik --print-to $out/s$s-l$l.pdf --style $s 7/26/1995")
  done
  echo "style $s"
  TimeTable 10 "${commands[@]}"
  printf '%-6s %10s\n' level bytes
  for l in "${levels[@]}"; do printf '%-6s %10s\n' "$l" "$(stat -c %s "$out/s$s-l$l.pdf")"; done
  echo
done
