# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window benchmarks: start_private_x WORK starts an X server
# of their own (1600 x 1800, white root window, its number chosen by the
# server), sets xvfb_pid, DISPLAY and a fresh runtime, config and home
# folder under WORK, and leaves the session's display variables out.
# private_x_session does it in a new temporary folder, work, and ends the
# server, every process whose pid the caller puts in also_end, and the
# folder when the shell exits.
start_private_x() {
  local work=$1
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1800x24 -wr -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  exec 3>&-
  export DISPLAY=":$(head -1 "$work/display")"
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" HOME="$work"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

private_x_session() {
  work=$(mktemp -d)
  xvfb_pid=
  also_end=()
  trap end_private_x_session EXIT
  start_private_x "$work"
}

end_private_x_session() {
  local pid
  for pid in "${also_end[@]}" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
