# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the print benchmarks (print_job.sh, print_list.sh) after they
# set $build: the benchmark's own CUPS server (zentrik_print_bench --serve)
# with a private folder $out, both gone at exit, and the environment that
# sends every job there; $zentrik and $serve name the programs.
zentrik="$build/zentrik"
serve="$build/bench/zentrik_print_bench"
[ -x "$zentrik" ] && [ -x "$serve" ] || { echo "build first" >&2; exit 1; }
out=$(mktemp -d)
exec 3> >("$serve" --serve > "$out/socket")
trap 'exec 3>&-; sleep 0.5; rm -rf "$out"' EXIT
for _ in $(seq 100); do [ -s "$out/socket" ] && break; sleep 0.05; done
export CUPS_SERVER=$(cat "$out/socket") HOME="$out" XDG_CONFIG_HOME="$out/config" DISPLAY= WAYLAND_DISPLAY=
unset LPDEST PRINTER
