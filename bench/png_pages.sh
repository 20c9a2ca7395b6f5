#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# PNG page files: the page styles at 300 dpi against the bare cairo program
# that writes one page (bare_cairo_page png), paired runs (hyperfine), then the
# encoder alone on those pages by filter and compression level.
# Usage: bench/png_pages.sh [BUILD_DIR] [STYLES...]
set -euo pipefail
build=${1:-build}
shift || true
styles=("$@")
[ ${#styles[@]} -gt 0 ] || styles=(2 9 10)
zentrik="$build/zentrik"
[ -x "$zentrik" ] || { echo "no $zentrik: build first" >&2; exit 1; }
. "$(dirname "$0")/page_runs.sh"
commands=("$build/bench/bare_cairo_page png $out/bare.png")
for s in "${styles[@]}"; do
  commands+=("$zentrik --print-to $out/style$s.png --style $s 7/26/1995")
done
TimeTable 15 "${commands[@]}"
echo
pages=()
for s in "${styles[@]}"; do pages+=("$out/style$s.png"); done
"$build/bench/png_encode_bench" "${pages[@]}" --benchmark_min_time=0.2 2> >(grep -v 'Library was built as DEBUG' >&2)
