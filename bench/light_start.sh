#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What each mode of zentrik pays for starting, against its floor, in paired
# runs (bench/paired.py: time and peak memory of each, the ratio pair by pair):
#   - zentrik --version and zentrik --ics - --days 1 against
#     zentrik-console --version (goal: at most 3 times: zentrik links the
#     system's C++ runtime, the console edition its own copy);
#   - zentrik --print-to of page style 0, PDF, PNG and SVG, against the bare
#     cairo page program writing the same kind of file as zentrik writes its
#     files (a temporary flushed to the disk and renamed over the target;
#     goal for the PDF: at most 1.1 times, peak memory at most 3 MiB above
#     it);
#   - the window's start to first paint against a bare Qt widget window
#     (bench/window.sh; goal: at most 1.15 times), and the peak memory of
#     both once painted.
# Usage: bench/light_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-40}
zentrik="$build/zentrik"
console="$build/zentrik-console"
bare_page="$build/bench/bare_cairo_page"
for program in "$zentrik" "$console" "$bare_page" "$build/bench/bare_qt_window"; do
  [ -x "$program" ] || { echo "no $program: build with -DZENTRIK_BENCH=ON first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own: no settings file, the default of every setting.
export HOME="$work" XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

"$here/paired.py" "$runs" "zentrik --version against zentrik-console --version" \
  -- "$zentrik" --version -- "$console" --version
"$here/paired.py" "$runs" "zentrik --ics - --days 1 against zentrik-console --version" \
  -- "$zentrik" --ics - --days 1 7/26/1995 -- "$console" --version
"$here/paired.py" "$runs" "the report without a display against zentrik-console" \
  -- "$zentrik" 7/26/1995 -- "$console" 7/26/1995
for format in pdf png svg; do
  "$here/paired.py" "$runs" "zentrik --print-to page.$format --style 0 against the bare $format page" \
    -- "$zentrik" --print-to "$work/style0.$format" --style 0 7/26/1995 \
    -- "$bare_page" "$format" "$work/bare.$format"
done

# The window: start to first paint, then the peak memory of each window once
# it has painted (VmHWM, read while it runs).
FIRST_PAINT_ONLY=1 "$here/window.sh" "$build" "$runs"
"$here/window_memory.sh" "$build" 10
