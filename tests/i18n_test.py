#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The interface's message catalog: the template holds every marked text of
the sources as they are now, and every language translates every message
(gettext's own tools: xgettext through po/update-pot.sh, msgfmt, msgcmp).

And the desktop program's --help in Spanish: every line within 80 columns,
the same options in the same order; in the C locale as written, whatever
LANGUAGE asks.

Usage: i18n_test.py ZENTRIK_EXE [unittest arguments]
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

ZENTRIK = None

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


def help_text(**env):
    environment = {k: v for k, v in os.environ.items()
                   if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    environment.update(env)
    r = subprocess.run([ZENTRIK, "--help"], env=environment, capture_output=True, check=True)
    return r.stdout


def options(text):
    return re.findall(r"^  (--?[a-z-]*)", text, re.M)


class Help(unittest.TestCase):
    def test_the_help_in_spanish_fits_80_columns_and_lists_every_option(self):
        written = help_text(LC_ALL="C").decode("ascii")
        spanish = help_text(LC_ALL="C.UTF-8", LANGUAGE="es").decode("utf-8")
        self.assertTrue(spanish.startswith("Uso: zentrik [DATE]\n"), spanish[:40])
        self.assertIn("  --help, -h         mostrar esta ayuda y terminar\n", spanish)
        for line in spanish.splitlines():
            self.assertLessEqual(len(line), 80, line)
        self.assertEqual(options(spanish), options(written))

    def test_the_c_locale_keeps_the_help_as_written_whatever_language_asks(self):
        written = help_text(LC_ALL="C")
        self.assertTrue(written.startswith(b"Usage: zentrik [DATE]\n"))
        self.assertEqual(help_text(LC_ALL="C", LANGUAGE="es"), written)
        self.assertEqual(help_text(LANG="C", LANGUAGE="es"), written)


if __name__ == "__main__":
    ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
