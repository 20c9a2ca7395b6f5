#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark: the Google Benchmark cases, the console edition's
# start-up against /bin/date, the page styles printed to PDF and PNG beside
# the bare Qt page writer (and PDF pages at each zlib level), list-file
# batches into one PDF, the desktop window on a private X server (start-up,
# idle, key to frame; the Spanish catalog against the C locale; a key to the
# Orca screen reader's speech of the new day; the print preview's first
# page against --print-to of the same style), the iCalendar export of 100
# years, the console's JSON Lines and templates against date and the report,
# and print jobs handed to a CUPS server of the benchmark's own: one job, a
# list of them, and jobs killed at random moments.
# Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
# The distribution's benchmark library is a debug build and says so on every
# run; that notice is about the library, not about these timings.
quiet() { "$@" 2> >(grep -v 'Library was built as DEBUG' >&2); }
quiet "$build/bench/zentrik_bench" --benchmark_min_time=0.2
quiet "$build/bench/zentrik_settings_bench" --benchmark_min_time=0.2
"$here/console_vs_date.sh" "$build" 500
"$here/print_styles.sh" "$build"
"$here/png_pages.sh" "$build"
"$here/list_batch.sh" "$build"
"$here/window.sh" "$build"
"$here/translated_window.sh" "$build"
"$here/print_preview.sh" "$build"
/usr/bin/python3 -B "$here/orca_speech.py" "$build/zentrik"
"$here/ics_export.sh" "$build"
"$here/day_output.sh" "$build"
"$here/print_job.sh" "$build"
"$here/print_list.sh" "$build"
python3 -B "$here/print_kills.py" "$build"
