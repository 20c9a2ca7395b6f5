#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop window's figures, on a private X server:
#   - start to first paint of zentrik against a bare Qt widget window that
#     paints one line (paired runs; the target is at most 1.15 times);
#   - the processor time the window uses while it sits idle (target: under
#     0.5 % of a core);
#   - a key press to the repainted frame at 1280 x 1524 (target: under one
#     60 Hz frame, 16.7 ms).
# Usage: bench/window.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
idle=${3:-10}

. "$here/private_x.sh"
private_x_session

echo "== start to first paint (${runs} paired runs)"
# Both windows are 320 x 381, centred on the 1600 x 1800 screen.
"$here/first_paint.py" "$runs" 640 709 320 381 -- "$build/zentrik" 7/26/1995 -- "$build/bench/bare_qt_window"

[ "${FIRST_PAINT_ONLY:-}" = 1 ] && exit 0
echo "== processor time while idle (${idle} s)"
"$build/zentrik" 7/26/1995 >/dev/null 2>&1 &
zentrik_pid=$!
also_end=("$zentrik_pid")
sleep 2  # start-up done, first paint shown
ticks=$(getconf CLK_TCK)
read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$zentrik_pid/stat")
sleep "$idle"
read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$zentrik_pid/stat")
awk -v d=$(( (u1 - u0) + (s1 - s0) )) -v t="$ticks" -v s="$idle" \
  'BEGIN { printf "cpu: %.3f s in %d s = %.3f %% of a core\n", d / t, s, 100 * d / t / s }'
kill "$zentrik_pid"
wait "$zentrik_pid" 2>/dev/null || true
also_end=()

echo "== key press to repainted frame"
"$build/bench/zentrik_window_bench" --benchmark_min_time=2 --benchmark_counters_tabular=true 2>&1 | grep -v "^\*\*\*WARNING"
