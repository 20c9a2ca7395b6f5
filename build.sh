#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
#   ./build.sh gallery        a small PNG picture of every page style in docs/gallery/, and the
#                             screenshots of the window and of a page in docs/screenshots/
#   ./build.sh build          just build
#   ./build.sh --help         this list
# Run it as root, or as a user who may use sudo (needed only to install).
# Only the program's own output (the report, the test and benchmark results)
# goes to standard output; installing and building report on standard error.
set -euo pipefail
cd "$(dirname "$0")"

# The Debian packages each command needs on top of a minimal Debian 12. A
# command installs the union of its sets (commands_packages below), so that
# running the program never brings in the tools of the test suite.
#   building and running the programs: every command (Qt's X11 and Wayland
#   platforms, so that the window opens natively in either session; the
#   Wayland client library and the xdg-activation protocol, with which a
#   second start asks the compositor to raise the first window; gettext's
#   msgfmt for the translations, and Qt's own translations of its buttons
#   and print dialog; GIO, whose desktop launcher starts the editor)
BUILD_PACKAGES=(
  cmake make g++ pkg-config gettext libglib2.0-dev
  qt6-base-dev qt6-qpa-plugins qt6-wayland libqt6printsupport6 qt6-translations-l10n
  libcups2-dev libpng-dev libwayland-dev wayland-protocols
  libcairo2-dev libfreetype-dev
  fonts-liberation fonts-dejavu-core fontconfig
)
#   the test suite: GoogleTest, a private X server and its tools, a window
#   manager, two headless Wayland compositors (Weston; sway, which raises a
#   window only with an activation token), a CUPS
#   server, PDF and image readers, the checkers of what is installed and of
#   the package, the distribution's iCalendar library, a Markdown renderer,
#   JSON readers and a notification daemon for the console's script output,
#   the accessibility bus and its Python reader, the Orca screen reader, a
#   private D-Bus session, xclip
TEST_PACKAGES=(
  libgtest-dev libgmock-dev python3 python3-icalendar
  xvfb x11-utils xdotool openbox weston sway
  imagemagick poppler-utils librsvg2-bin cups-daemon cups-client
  at-spi2-core python3-pyatspi orca dbus-daemon dbus-bin xclip libxfixes3
  desktop-file-utils appstream groff man-db dpkg-dev file lintian cmark
  python3-jsonschema jq libnotify-bin dunst locales
)
#   the fuzz targets: clang's libFuzzer and sanitizers
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
#   the benchmarks: Google Benchmark, hyperfine, GNU time, the window's X
#   server, the print job's CUPS server, and its client and a PDF reader to
#   tell what a killed job left there; the screen reader's tools
BENCH_PACKAGES=(libbenchmark-dev hyperfine time xvfb python3 cups-daemon cups-client poppler-utils
  xdotool imagemagick at-spi2-core python3-pyatspi orca dbus-daemon dbus-bin)
#   the Debian package: dpkg-buildflags, dpkg-shlibdeps and file for CPack
PACKAGE_PACKAGES=(dpkg-dev file)
#   the gallery of page styles and the screenshots: a private X server for the
#   window, xdotool to find it and ImageMagick's import to take it
GALLERY_PACKAGES=(python3 xvfb xdotool imagemagick)

# command_packages COMMAND: the packages COMMAND needs, one per line. `test`
# runs the asan suite and ends with a short run of each fuzz target, so it
# needs clang too.
command_packages() {
  local sets=(BUILD_PACKAGES)
  case "$1" in
    test) sets+=(TEST_PACKAGES FUZZ_PACKAGES) ;;
    asan) sets+=(TEST_PACKAGES) ;;
    bench) sets+=(BENCH_PACKAGES) ;;
    fuzz) sets+=(FUZZ_PACKAGES) ;;
    package) sets+=(PACKAGE_PACKAGES) ;;
    gallery) sets+=(GALLERY_PACKAGES) ;;
  esac
  local set all
  for set in "${sets[@]}"; do
    all="$set[@]"
    printf '%s\n' "${!all}"
  done | awk '!seen[$0]++'
}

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
  gallery         a small PNG picture of every page style in docs/gallery/, and the
                  screenshots of the window and of a page in docs/screenshots/
  build           just build
  --help          show this help
Missing Debian packages are installed first (as root, or through sudo):
building and running need only the compiler, CMake, Qt, CUPS's library and
fonts; test, asan, bench, fuzz, package and gallery add the tools of their own.
USAGE
}

command=${1:-run}
[ $# -gt 0 ] && shift
case "$command" in
  run | test | asan | bench | fuzz | package | gallery | build) ;;
  -h | --help | help) usage; exit 0 ;;
  *) echo "build.sh: unknown command: $command" >&2; usage >&2; exit 2 ;;
esac

# install_missing COMMAND: installs the packages COMMAND needs that are
# missing, as root or through sudo; without either, names them and exits 1.
install_missing() {
  local missing=() p
  while read -r p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done < <(command_packages "$1")
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! may_sudo; then
      echo "build.sh: ${#missing[@]} Debian packages that '$1' needs are missing; as root, install them with:" >&2
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${sudo[@]}" "${apt[@]}" update -qq >&2
  "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# may_sudo: true when sudo runs commands as root for this user: at once, or
# after the password asked on the terminal. Without a terminal a password
# cannot be asked, and sudo's own refusal would be all the user saw.
may_sudo() {
  command -v sudo >/dev/null 2>&1 || return 1
  sudo -n true 2>/dev/null && return 0
  { : </dev/tty; } 2>/dev/null || return 1
  sudo -v
}

jobs=$(nproc 2>/dev/null || echo 2)

# build DIR TARGETS [cmake options...]: configures DIR once with the options,
# then builds TARGETS (one or more, split on spaces) incrementally. A new DIR leaves the tests and the
# benchmarks out unless an option turns them on, as their packages may be
# missing; an option -DZENTRIK_...=VALUE also holds on a DIR configured
# before (test turns the tests on in the build/ that run made).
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
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF "$@" >&2
  else
    local option changed=()
    for option in "$@"; do
      case "$option" in
        -DZENTRIK_*=*)
          local name=${option%%=*} value=${option#*=}
          grep -qx "${name#-D}:BOOL=$value" "$dir/CMakeCache.txt" || changed+=("$option")
          ;;
      esac
    done
    [ ${#changed[@]} -eq 0 ] || cmake -S . -B "$dir" "${changed[@]}" >&2
  fi
  # shellcheck disable=SC2086 # TARGET may be several, split on spaces
  cmake --build "$dir" -j"$jobs" --target $target >&2
}

run_tests() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

# asan: the test suite built with AddressSanitizer and UBSan, in build-asan/.
# A leak, a memory error or undefined behaviour fails the test it is found in.
asan() {
  build build-asan all -DZENTRIK_SANITIZE=ON -DZENTRIK_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests build-asan
}

# fuzz SECONDS: builds the fuzz targets with clang and runs each that long.
fuzz() {
  build build-fuzz zentrik_fuzz_targets -DZENTRIK_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fuzz/run.sh build-fuzz "$1"
}

install_missing "$command"
case "$command" in
  build) build build all ;;
  run) build build "zentrik zentrik-console" && ./build/zentrik "$@" ;;
  test) build build all -DZENTRIK_TESTS=ON && run_tests build && asan && fuzz 3 ;;
  asan) asan ;;
  bench) build build all -DZENTRIK_BENCH=ON && bench/run.sh build ;;
  fuzz)
    seconds=${1:-60}
    case "$seconds" in '' | *[!0-9]*) echo "build.sh: fuzz: SECONDS must be a whole number: $seconds" >&2; exit 2 ;; esac
    fuzz "$seconds"
    ;;
  # Configured for /usr with Debian's flags, in build-package/ (the folder's
  # CMake cache kept between runs, so only what changed is built again).
  package) packaging/make_package.sh build-package build-package/package "$jobs" ;;
  gallery) build build zentrik && python3 docs/make_gallery.py build/zentrik docs ;;
esac
