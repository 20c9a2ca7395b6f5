#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The interface's message catalog: the template holds every marked text of
the sources as they are now, and every language translates every message
(gettext's own tools: xgettext through po/update-pot.sh, msgfmt, msgcmp).

Usage: i18n_test.py [unittest arguments]
"""
import glob
import os
import re
import subprocess
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO = os.path.join(TOP, "po")


def msgids(path):
    """The messages of a template or catalog, its header left out."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    ids = set()
    for block in text.split("\n\n"):
        m = re.search(r'^msgid ((?:"(?:[^"\\]|\\.)*"\n?)+)', block, re.M)
        if m:
            ids.add("".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1))))
    ids.discard("")
    return ids


class Catalog(unittest.TestCase):
    def test_the_template_holds_every_marked_text_of_the_sources(self):
        with tempfile.TemporaryDirectory() as work:
            fresh = os.path.join(work, "zentrik.pot")
            subprocess.run([os.path.join(PO, "update-pot.sh"), fresh], check=True)
            self.assertEqual(msgids(fresh), msgids(os.path.join(PO, "zentrik.pot")),
                             "po/zentrik.pot is stale: run po/update-pot.sh and msgmerge")

    def test_every_language_translates_every_message(self):
        languages = glob.glob(os.path.join(PO, "*.po"))
        self.assertIn(os.path.join(PO, "es.po"), languages)
        for po in languages:
            with self.subTest(po=os.path.basename(po)):
                r = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po],
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertRegex(r.stderr, r"^\d+ translated messages\.\n$")
                self.assertEqual(msgids(po), msgids(os.path.join(PO, "zentrik.pot")))


if __name__ == "__main__":
    unittest.main()
