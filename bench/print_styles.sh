#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `zentrik --print-to` of every page style into a PDF (hyperfine),
# beside the bare cairo program that writes a one-line PDF page (bare_cairo_page
# pdf; hyperfine's table gives each style's ratio to it), and prints each
# PDF's size.
# Usage: bench/print_styles.sh [BUILD_DIR] [STYLES...]
set -euo pipefail
build=${1:-build}
shift || true
styles=("$@")
[ ${#styles[@]} -gt 0 ] || styles=(0 1 2 3 4 5 6 7 8 9 10 11 12 100 101)
zentrik="$build/zentrik"
[ -x "$zentrik" ] || { echo "no $zentrik: build first" >&2; exit 1; }
. "$(dirname "$0")/page_runs.sh"
commands=("$build/bench/bare_cairo_page pdf $out/bare.pdf")
for s in "${styles[@]}"; do
  commands+=("$zentrik --print-to $out/style$s.pdf --style $s 7/26/1995")
done
TimeTable 10 "${commands[@]}"
echo
printf '%-6s %10s\n' style bytes
for s in "${styles[@]}"; do
  printf '%-6s %10s\n' "$s" "$(stat -c %s "$out/style$s.pdf")"
done
