#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's start to first paint with the Spanish catalog loaded
# (LANGUAGE=es, every menu and dialog text translated) against the C locale,
# paired runs on a private X server (target: at most 1.05 times).
# Usage: bench/translated_window.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}

. "$here/private_x.sh"
private_x_session
unset LANGUAGE
echo "== start to first paint, Spanish against the C locale (${runs} paired runs)"
"$here/first_paint.py" "$runs" 640 709 320 381 \
  -- env LC_ALL=C.UTF-8 LANGUAGE=es "$build/zentrik" 7/26/1995 \
  -- env LC_ALL=C "$build/zentrik" 7/26/1995
