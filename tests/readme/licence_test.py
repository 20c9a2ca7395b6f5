#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every source file of the tree names its licence in an SPDX line near its
top, and the licence it names is the project's (the AppStream metadata's
own is CC0, as software centres require); LICENSE holds the GPL's text.

Usage: licence_test.py
"""
import os
import re
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What is source: code, scripts, build files, the manual pages' templates.
SOURCE_NAMES = re.compile(r"(\.(cpp|h|py|sh|cmake|awk|supp|desktop|1\.in|xml\.in)|/CMakeLists\.txt|/\.ci/run)$")
# Folders that are no source: build trees, the version control's own.
SKIPPED = re.compile(r"^(build[^/]*|\.git)(/|$)")
SPDX = re.compile(r"SPDX-License-Identifier: (\S+)")


def source_files():
    for folder, dirs, files in os.walk(SOURCE):
        relative = os.path.relpath(folder, SOURCE)
        dirs[:] = [d for d in dirs if not SKIPPED.match(os.path.normpath(os.path.join(relative, d)))]
        for name in files:
            path = os.path.normpath(os.path.join(relative, name))
            if SOURCE_NAMES.search("/" + path):
                yield path


class Licence(unittest.TestCase):
    def test_every_source_file_names_its_licence(self):
        wrong = []
        for path in source_files():
            with open(os.path.join(SOURCE, path), encoding="utf-8", errors="replace") as f:
                head = "".join(f.readline() for _ in range(3))
            found = SPDX.search(head)
            expected = "CC0-1.0" if path.endswith(".metainfo.xml.in") else "GPL-3.0-or-later"
            if not found or found.group(1) != expected:
                wrong.append(f"{path}: {found.group(1) if found else 'no SPDX line'}")
        self.assertEqual(wrong, [])

    def test_the_licence_text_is_the_gpl_3(self):
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007", text)


if __name__ == "__main__":
    unittest.main()
