#!/usr/bin/env bash
# Zentrik's build entry point. Installs the Debian packages the build needs
# when they are missing, configures and builds incrementally, then runs what
# was asked:
#   ./build.sh run [DATE]     the desktop program on DATE (month/day/year) or today: its
#                             window where a display is available, else the report
#   ./build.sh test           the whole test suite, the suite again built with AddressSanitizer
#                             and UBSan (build-asan/), then a short run of each fuzz target
#   ./build.sh asan           just the test suite built with AddressSanitizer and UBSan
#   ./build.sh bench          the benchmarks
#   ./build.sh fuzz [SECONDS] every fuzz target for SECONDS each (default 60), in build-fuzz/
#   ./build.sh package        the Debian package, built with Debian's hardening flags, in build-package/
#   ./build.sh build          just build
#   ./build.sh --help         this list
# Run it as root, or as a user who may use sudo (needed only to install).
# Only the program's own output (the report, the test and benchmark results)
# goes to standard output; installing and building report on standard error.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6printsupport6
  fonts-liberation fonts-dejavu-core fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  poppler-utils hyperfine util-linux
  qt6-svg-dev dpkg-dev file lintian desktop-file-utils appstream groff man-db
  xvfb xauth x11-utils xdotool imagemagick python3
  python3-icalendar time
  libcups2-dev cups-daemon cups-client
)

usage() {
  cat <<'USAGE'
usage: ./build.sh COMMAND
  run [DATE]      build, then start the desktop program on DATE (month/day/year) or
                  today: its window where a display is available, else the report
  test            build, run the whole test suite, run it again built with
                  AddressSanitizer and UBSan (build-asan/), then a short run of
                  each fuzz target (CI runs this)
  asan            just the test suite built with AddressSanitizer and UBSan (build-asan/)
  bench           build, then run the benchmarks
  fuzz [SECONDS]  build the fuzz targets with clang (build-fuzz/) and run each for
                  SECONDS (default 60)
  package         the Debian package, built with Debian's hardening flags (build-package/)
  build           just build
  --help          show this help
Missing Debian packages are installed first (as root, or through sudo).
USAGE
}

command=${1:-run}
[ $# -gt 0 ] && shift
case "$command" in
  run | test | asan | bench | fuzz | package | build) ;;
  -h | --help | help) usage; exit 0 ;;
  *) echo "build.sh: unknown command: $command" >&2; usage >&2; exit 2 ;;
esac

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "build.sh: these Debian packages are missing; run as root, or install: ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${sudo[@]}" "${apt[@]}" update -qq >&2
  "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
}

jobs=$(nproc 2>/dev/null || echo 2)

# build DIR TARGET [cmake options...]: configure once, then build incrementally.
build() {
  local dir=$1 target=$2; shift 2
  # A build folder copied or moved with its clone still names the old place;
  # CMake refuses it, so it is made anew.
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qxF "CMAKE_CACHEFILE_DIR:INTERNAL=$(pwd -P)/$dir" "$dir/CMakeCache.txt"; then
    echo "build.sh: $dir/ was configured elsewhere; configuring it anew" >&2
    rm -rf "$dir"
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >&2
  fi
  cmake --build "$dir" -j"$jobs" --target "$target" >&2
}

run_tests() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

# asan: the test suite built with AddressSanitizer and UBSan, in build-asan/.
# A leak, a memory error or undefined behaviour fails the test it is found in.
asan() {
  build build-asan all -DZENTRIK_SANITIZE=ON -DZENTRIK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
}

# fuzz SECONDS: builds the fuzz targets with clang and runs each that long.
fuzz() {
  build build-fuzz zentrik_fuzz_targets -DZENTRIK_FUZZ=ON -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fuzz/run.sh build-fuzz "$1"
}

install_missing
case "$command" in
  build) build build all ;;
  run) build build zentrik && ./build/zentrik "$@" ;;
  test) build build all && run_tests build && asan && fuzz 3 ;;
  asan) asan ;;
  bench) build build all && bench/run.sh build ;;
  fuzz)
    seconds=${1:-60}
    case "$seconds" in '' | *[!0-9]*) echo "build.sh: fuzz: SECONDS must be a whole number: $seconds" >&2; exit 2 ;; esac
    fuzz "$seconds"
    ;;
  package)
    # The compiler and linker flags every Debian package is built with.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    build build-package all -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    rm -f build-package/package/*.deb
    cpack --config build-package/CPackConfig.cmake -B build-package/package >&2
    ls build-package/package/*.deb
    ;;
esac
