#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the message template of the files po/POTFILES lists, their texts
# marked N_ or Tr, and TrPlural or Counted for a message that counts, to the
# file given (po/zentrik.pot by default). Run from anywhere; then merge it
# into each language: msgmerge -U po/es.po po/zentrik.pot
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/po/zentrik.pot}
cd "$top"
xgettext --from-code=UTF-8 --language=C++ --keyword=N_ --keyword=Tr \
  --keyword=TrPlural:1,2 --keyword=Counted:2,3 \
  --package-name=zentrik --package-version=1.20 --msgid-bugs-address=https://zentrik.invalid \
  --no-location --sort-output --omit-header -o "$out" --files-from=po/POTFILES
