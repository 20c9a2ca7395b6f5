#!/usr/bin/env bash
# Zentrik's build entry point. Installs the Debian packages the build needs
# when they are missing, configures and builds incrementally, then runs what
# was asked:
#   ./build.sh run [DATE]   the console report of DATE (month/day/year) or of today
#   ./build.sh test         the whole test suite
#   ./build.sh asan         the test suite built with AddressSanitizer and UBSan
#   ./build.sh bench        the benchmarks
#   ./build.sh build        just build
# Run it as root, or as a user who may use sudo (needed only to install).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6printsupport6
  fonts-liberation fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils hyperfine
  python3 python3-icalendar time
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# build DIR TARGET [cmake options...]: configure once, then build incrementally.
build() {
  local dir=$1 target=$2; shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  fi
  cmake --build "$dir" -j"$jobs" --target "$target" >&2
}

run_tests() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

command=${1:-run}
[ $# -gt 0 ] && shift
install_missing
case "$command" in
  build) build build all ;;
  run) build build zentrik-console && ./build/zentrik-console "$@" ;;
  test) build build all && run_tests build ;;
  asan)
    build build-asan all -DZENTRIK_SANITIZE=ON -DZENTRIK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    ;;
  bench) build build all && bench/run.sh build ;;
  *) echo "usage: $0 run [DATE] | test | asan | bench | build" >&2; exit 2 ;;
esac
