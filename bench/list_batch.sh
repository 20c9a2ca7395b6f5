#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# zentrik --list into one PDF with 10, 100 and 1000 date lines of style 0.
# Three runs per count, timed with hyperfine:
#   same    a list of n lines of one date: the same pages as the baseline
#   copies  the baseline, one job of n copies (--copies is at most 999: the
#           1000-page baseline is 999 copies, scaled per page)
#   days    a list of n successive days (each page different)
# then the peak resident memory of each list run (GNU time).
# Usage: bench/list_batch.sh [BUILD_DIR] [COUNTS...]
set -euo pipefail
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10 100 1000)
zentrik="$build/zentrik"
[ -x "$zentrik" ] || { echo "no $zentrik: build first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME="$out/config" DISPLAY= WAYLAND_DISPLAY=

make_lists() {
  local n=$1 i
  : >"$out/same$n.lst"
  : >"$out/days$n.lst"
  for ((i = 0; i < n; i++)); do
    echo "1/1/1996" >>"$out/same$n.lst"
    echo "$((i / 28 % 12 + 1))/$((i % 28 + 1))/$((1996 + i / 336))" >>"$out/days$n.lst"
  done
}

commands=()
for n in "${counts[@]}"; do
  make_lists "$n"
  copies=$((n < 999 ? n : 999))
  commands+=("$zentrik --list $out/same$n.lst --print-to $out/same$n.pdf --style 0")
  commands+=("$zentrik --print-to $out/copies$n.pdf --style 0 --copies $copies 1/1/1996")
  commands+=("$zentrik --list $out/days$n.lst --print-to $out/days$n.pdf --style 0")
done
hyperfine -N --warmup 1 --runs 10 --export-json "$out/times.json" --export-markdown "$out/times.md" \
  "${commands[@]}" >/dev/null 2>&1
cat "$out/times.md"
echo

rss() { /usr/bin/time -f %M "$zentrik" --list "$1" --print-to "$out/rss.pdf" --style 0 2>&1 >/dev/null | tail -1; }
mapfile -t means < <(grep -o '"mean": [0-9.e-]*' "$out/times.json" | awk '{print $2}')
printf '%-6s %9s %9s %9s %11s %13s %13s\n' lines same_s copies_s days_s same/copies \
  same_rss_kB days_rss_kB
for i in "${!counts[@]}"; do
  n=${counts[$i]}
  same=${means[$((3 * i))]} days=${means[$((3 * i + 2))]}
  copies=$(awk -v t="${means[$((3 * i + 1))]}" -v n="$n" 'BEGIN { c = n < 999 ? n : 999; print t * n / c }')
  printf '%-6s %9.3f %9.3f %9.3f %11.2f %13s %13s\n' "$n" "$same" "$copies" "$days" \
    "$(awk -v a="$same" -v b="$copies" 'BEGIN { print a / b }')" \
    "$(rss "$out/same$n.lst")" "$(rss "$out/days$n.lst")"
done
