# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the page benchmarks (print_styles.sh, png_pages.sh,
# print_styles.sh): a private folder $out for the pages and the settings of the
# runs, removed at exit, and TimeTable.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME="$out/config" XDG_RUNTIME_DIR="$out" DISPLAY= WAYLAND_DISPLAY=

# TimeTable RUNS COMMAND...: hyperfine's markdown table of the commands, two
# warm-up runs and RUNS counted runs each; its remarks (outliers, short
# commands) are dropped, the table keeps the figures.
TimeTable() {
  local runs=$1
  shift
  hyperfine -N --style none --warmup 2 --runs "$runs" --export-markdown "$out/times.md" "$@" \
    >/dev/null 2> >(grep -v -e '^ *Warning: ' -e '^ *$' >&2)
  cat "$out/times.md"
}
