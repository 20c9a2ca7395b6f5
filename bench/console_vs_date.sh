#!/usr/bin/env bash
# Times `zentrik-console 7/26/1995` against `/bin/date` side by side over many
# runs and prints the ratio of the medians. Goal: within 1.3 times date.
# Usage: bench/console_vs_date.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-500}
console="$build/zentrik-console"
[ -x "$console" ] || { echo "no $console: build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine -N --warmup 50 --runs "$runs" --export-json "$json" \
  "$console 7/26/1995" "/bin/date" >&2
python3 - "$json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
console, date = (r["median"] for r in results)
print(f"median zentrik-console {console*1e6:.0f} us, date {date*1e6:.0f} us, "
      f"ratio {console/date:.2f} (goal <= 1.30)")
PY
