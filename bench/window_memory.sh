#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the window against a bare Qt widget window, on a private X
# server: each is started in turn (A B A B ...), left to paint for a second
# and a half, and its peak resident memory (VmHWM) read before it is ended.
# Usage: bench/window_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}

. "$here/private_x.sh"
private_x_session

# peak COMMAND...: the peak memory in KiB of COMMAND's window once painted.
peak() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 1.5
  awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

: > "$work/a"
: > "$work/b"
for _ in $(seq "$runs"); do
  peak "$build/zentrik" 7/26/1995 >> "$work/a"
  peak "$build/bench/bare_qt_window" >> "$work/b"
done
echo "== window peak memory once painted (${runs} paired runs)"
for key in a b; do
  sort -n "$work/$key" | awk -v name="$([ $key = a ] && echo zentrik || echo bare_qt_window)" '
    { v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "  %-16s median %.1f MiB  min %.1f  max %.1f\n", name, m / 1024, v[1] / 1024, v[NR] / 1024 }'
done
