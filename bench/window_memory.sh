#!/usr/bin/env bash
# Peak memory of the window against a bare Qt widget window, on a private X
# server: each is started in turn (A B A B ...), left to paint for a second
# and a half, and its peak resident memory (VmHWM) read before it is ended.
# Usage: bench/window_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1800x24 -wr -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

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
