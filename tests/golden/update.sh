#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records the outputs of the current build as the new baseline:
#   tests/golden/update.sh [BUILD_DIR]      (default: build)
# Run it only when a change is meant to change what the program makes, after
# the golden tests have shown which groups differ and the new pages have been
# looked at; commit the baselines with the change and say why in its message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
cmake --build "$build" -j8 --target golden_capture zentrik zentrik-console >&2
"$build/tests/golden/golden_capture" > "$here/baseline.txt.new"
rm -rf "$here/sample.new"
"$build/tests/golden/golden_capture" --samples "$here/sample.new"
python3 "$here/capture_files.py" "$build/zentrik" "$build/zentrik-console" --print \
  > "$here/baseline_files.txt.new"
mv "$here/baseline.txt.new" "$here/baseline.txt"
mv "$here/baseline_files.txt.new" "$here/baseline_files.txt"
rm -rf "$here/sample"
mv "$here/sample.new" "$here/sample"
git -C "$here" diff --stat -- baseline.txt baseline_files.txt sample >&2 || true
