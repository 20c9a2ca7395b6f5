#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The print preview's first page against `zentrik --print-to` of the same
# style, as whole programs side by side (farm-bench, paired runs): the
# preview program (bench/preview_page.cpp: the Qt window backend, File >
# Print Preview, its first page drawn at 300 dots per inch, scaled and shown,
# then closed) on a private X server, against the same page written as a
# 300 dots-per-inch PNG, the preview's own resolution, and as a PDF.
# Usage: bench/print_preview.sh [BUILD_DIR] [RUNS] [STYLES...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
shift 2 || shift $# || true
styles=("$@")
[ ${#styles[@]} -gt 0 ] || styles=(0 7 10)
preview="$build/bench/preview_page_bench"
[ -x "$preview" ] || { echo "no $preview: ./build.sh bench first" >&2; exit 1; }

. "$here/private_x.sh"
private_x_session

for s in "${styles[@]}"; do
  for format in png pdf; do
    echo "== style $s: the preview's first page against --print-to $format"
    farm-bench -n "$runs" --timeout 600 \
      --vs "$build/zentrik --print-to $work/page.$format --style $s 7/26/1995" \
      -- "$preview" "$s"
  done
done
