#!/usr/bin/env bash
# Runs every benchmark: the Google Benchmark cases, the console edition's
# start-up against /bin/date, and the page styles printed to PDF.
# Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
here=$(dirname "$0")
build=${1:-build}
"$build/bench/zentrik_bench" --benchmark_min_time=0.2
"$build/bench/zentrik_settings_bench" --benchmark_min_time=0.2
"$here/console_vs_date.sh" "$build" 500
"$here/print_styles.sh" "$build"
