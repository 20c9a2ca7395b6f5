#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a program's manual page or bash completion from its --help output
# (the build runs it after linking the program, so they never fall behind):
#   from_help.sh man  PROGRAM EXE TEMPLATE VERSION DATE OUT   gzip-compressed manual page
#   from_help.sh bash PROGRAM EXE OUT                         bash completion
# OUT appears only when it is complete.
set -eu
here=$(dirname "$0")
mode=$1 program=$2 exe=$3
case $mode in
  man) template=$4 version=$5 date=$6 out=$7 ;;
  bash) out=$4 ;;
  *) echo "from_help.sh: unknown mode: $mode" >&2; exit 2 ;;
esac
tmp="$out.tmp.$$"
trap 'rm -f "$tmp" "$tmp.help" "$tmp.page"' EXIT
# The manual and the completion read the help as written, untranslated.
env -u LANGUAGE LC_ALL=C "$exe" --help >"$tmp.help"
if [ "$mode" = man ]; then
  awk -f "$here/from_help.awk" -v mode=man -v program="$program" -v version="$version" \
      -v date="$date" "$tmp.help" "$template" >"$tmp.page"
  gzip -9n <"$tmp.page" >"$tmp"
else
  awk -f "$here/from_help.awk" -v mode=bash -v program="$program" "$tmp.help" >"$tmp"
fi
mv -f "$tmp" "$out"
