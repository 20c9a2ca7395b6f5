#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of this source tree as Debian's own tools build
# one: configured for the prefix /usr, where GNUInstallDirs puts the private
# helper programs under the distribution's library folder
# (lib/<triplet>/zentrik/), and compiled with dpkg-buildflags' flags, hardening included.
#
# Usage: make_package.sh BUILD_DIR OUT_DIR [JOBS]
# Configures BUILD_DIR (anew or again), builds it with JOBS jobs (default:
# every processor), writes the package into OUT_DIR (any older one there
# removed) and prints its path. CMAKE and CPACK name the tools when set.
set -eu
[ $# -ge 2 ] || { echo "usage: make_package.sh BUILD_DIR OUT_DIR [JOBS]" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
build_dir=$1 out_dir=$2 jobs=${3:-$(nproc)}
cmake=${CMAKE:-cmake} cpack=${CPACK:-cpack}

# A build folder copied or moved still names its old place, which CMake
# refuses: it is made anew.
mkdir -p "$build_dir"
if [ -f "$build_dir/CMakeCache.txt" ] &&
   ! grep -qxF "CMAKE_CACHEFILE_DIR:INTERNAL=$(cd "$build_dir" && pwd -P)" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir"
  mkdir -p "$build_dir"
fi

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
ldflags=$(dpkg-buildflags --get LDFLAGS)
"$cmake" -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZENTRIK_TESTS=OFF -DZENTRIK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
"$cmake" --build "$build_dir" -j"$jobs" >&2
mkdir -p "$out_dir"
rm -f "$out_dir"/*.deb
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out_dir" >&2
ls "$out_dir"/*.deb
