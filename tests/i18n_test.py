#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The interface's message catalog: the template holds every marked text of
the sources as they are now, and every language translates every message
(gettext's own tools: xgettext through po/update-pot.sh, msgfmt, msgcmp).

And the programs in Spanish: the desktop program's and the console
edition's --help (every line within 80 columns, the same options in the same
order), the messages they compose with file names, numbers and reasons; in
the C locale every text as written, whatever LANGUAGE asks.

Usage: i18n_test.py ZENTRIK_EXE ZENTRIK_CONSOLE_EXE [unittest arguments]
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ZENTRIK = None
CONSOLE = None

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO = os.path.join(TOP, "po")


def entries(path):
    """The (msgid, [msgstr...]) of a catalog's messages, its header left out."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    def joined(block, key):
        return ["".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m))
                for m in re.findall(r'^' + key + r' ((?:"(?:[^"\\]|\\.)*"\n?)+)', block, re.M)]
    found = []
    for block in text.split("\n\n"):
        ids = joined(block, "msgid")
        if ids and ids[0]:
            found.append((ids[0], joined(block, r"msgstr(?:\[\d\])?")))
    return found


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


    def test_no_translation_reads_as_utf8_in_code_page_1252(self):
        # The program holds its translations in code page 1252 and sends them
        # to a UTF-8 terminal keeping the UTF-8 of file names and reasons
        # inside them: a letter pair of a translation that reads as UTF-8
        # would reach the terminal unconverted.
        utf8_sequence = re.compile(rb"[\xC2-\xDF][\x80-\xBF]|[\xE0-\xEF][\x80-\xBF]{2}"
                                   rb"|[\xF0-\xF4][\x80-\xBF]{3}")
        for msgid, msgstrs in entries(os.path.join(PO, "es.po")):
            for msgstr in msgstrs:
                with self.subTest(msgid=msgid):
                    self.assertIsNone(utf8_sequence.search(msgstr.encode("cp1252")), msgstr)

    def test_every_placeholder_is_kept(self):
        # msgfmt --check compares the placeholders of c-format messages: each
        # message with parts must be one.
        with open(os.path.join(PO, "zentrik.pot"), encoding="utf-8") as f:
            blocks = f.read().split("\n\n")
        for block in blocks:
            if re.search(r"%\d\$s", block):
                with self.subTest(block=block.splitlines()[-2:]):
                    self.assertIn("c-format", block)


def environment(**env):
    clean = {k: v for k, v in os.environ.items()
             if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    clean.update(env)
    return clean


def help_text(program=None, **env):
    r = subprocess.run([program or ZENTRIK, "--help"], env=environment(**env),
                       capture_output=True, check=True)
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

    def test_the_style_table_names_the_styles_in_spanish_in_its_columns(self):
        spanish = help_text(LC_ALL="C.UTF-8", LANGUAGE="es").decode("utf-8")
        # Both columns' numbers right-aligned, the names after them.
        self.assertRegex(spanish, r"\n {23}3 Glifo solo, página entera +11 Símbolo de la paz\n")
        self.assertRegex(spanish, r"\n {23}6 Agenda semanal, 5 x 8 +101 Avanzada, 5 x 3 días\n")

    def test_the_console_help_in_spanish_fits_80_columns_and_lists_every_option(self):
        written = help_text(CONSOLE, LC_ALL="C").decode("ascii")
        spanish = help_text(CONSOLE, LC_ALL="C.UTF-8", LANGUAGE="es").decode("utf-8")
        self.assertTrue(spanish.startswith("Uso: zentrik-console [DATE]\n"), spanish[:40])
        self.assertIn("  --help, -h         mostrar esta ayuda y terminar\n", spanish)
        for line in spanish.splitlines():
            self.assertLessEqual(len(line), 80, line)
        self.assertEqual(options(spanish), options(written))
        self.assertEqual(written.count("\n\n"), spanish.count("\n\n"))

    def test_the_c_locale_keeps_the_help_as_written_whatever_language_asks(self):
        for program, start in ((ZENTRIK, b"Usage: zentrik [DATE]\n"),
                               (CONSOLE, b"Usage: zentrik-console [DATE]\n")):
            with self.subTest(program=os.path.basename(program)):
                written = help_text(program, LC_ALL="C")
                self.assertTrue(written.startswith(start))
                self.assertEqual(help_text(program, LC_ALL="C", LANGUAGE="es"), written)
                self.assertEqual(help_text(program, LANG="C", LANGUAGE="es"), written)


# Messages the programs compose of a sentence and its parts: the arguments,
# the message in the C locale, the same in Spanish. The reasons of the C
# library (strerror) come in its own catalog's language, which the rows
# leave out where they differ.
COMPOSED = [
    (["--copies", "5000", "--print-to", "x.pdf"],
     "zentrik: --copies: expected a number from 1 to 999: 5000\nTry 'zentrik --help'.\n",
     "zentrik: --copies: se esperaba un número de 1 a 999: 5000\nPruebe 'zentrik --help'.\n"),
    (["--style", "77", "--print-to", "x.pdf"],
     "zentrik: --style: no page style 77 (the styles are 0 to 12, 100 and 101)\n"
     "Try 'zentrik --help'.\n",
     "zentrik: --style: no hay estilo de página 77 (los estilos son 0 a 12, 100 y 101)\n"
     "Pruebe 'zentrik --help'.\n"),
    (["--style"],
     "zentrik: --style needs a page style number\nTry 'zentrik --help'.\n",
     "zentrik: --style necesita un número de estilo de página\nPruebe 'zentrik --help'.\n"),
    (["--ics", "x.ics", "--to", "2/30/1996", "1/1/1996"],
     "zentrik: --ics: --to 2/30/1996 is not a day of the calendar (29 days in that month)\n",
     "zentrik: --ics: --to 2/30/1996 no es un día del calendario (ese mes tiene 29 días)\n"),
    (["--ics", "x.ics", "--to", "1/1/1990", "7/26/1995"],
     "zentrik: --ics: --to 1/1/1990 is before the first day 7/26/1995\n",
     "zentrik: --ics: --to 1/1/1990 es anterior al primer día 7/26/1995\n"),
    (["--list", "nothere.lst", "--print-to", "x.pdf"],
     "zentrik: no list file nothere.lst\n",
     "zentrik: no existe el archivo de lista nothere.lst\n"),
    (["--list", ".", "--print-to", "x.pdf"],
     "zentrik: the list file . is not a regular file\n",
     "zentrik: el archivo de lista . no es un archivo normal\n"),
    (["--print-to", "missing/año.pdf", "7/26/1995"],
     'zentrik: cannot write "missing/año.pdf": ',
     'zentrik: no se puede escribir "missing/año.pdf": '),
    (["--print-to", "folder.pdf", "7/26/1995"],
     'zentrik: cannot write "folder.pdf": it is a directory\n',
     'zentrik: no se puede escribir "folder.pdf": es una carpeta\n'),
    (["zentrik-console", "--format", "{nope"],
     "zentrik-console: --format: a '{' without its '}' (write {{ for a brace)\n"
     "Try 'zentrik-console --help'.\n",
     "zentrik-console: --format: una '{' sin su '}' (escriba {{ para una llave)\n"
     "Pruebe 'zentrik-console --help'.\n"),
    (["zentrik-console", "--json", "--days"],
     "zentrik-console: --days needs a number of days\nTry 'zentrik-console --help'.\n",
     "zentrik-console: --days necesita un número de días\nPruebe 'zentrik-console --help'.\n"),
    (["zentrik-console", "--json", "--days", "99999999", "1/1/2027"],
     "zentrik-console: --json: the range runs past 12/30/9999, the last day that can be exported\n",
     "zentrik-console: --json: el intervalo pasa del 12/30/9999, el último día que se puede "
     "exportar\n"),
]


class ComposedMessages(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name
        os.mkdir(os.path.join(self.work, "folder.pdf"))

    def error(self, arguments, **env):
        command = ([CONSOLE] + arguments[1:] if arguments[0] == "zentrik-console"
                   else [ZENTRIK] + arguments)
        r = subprocess.run(command, cwd=self.work, capture_output=True,
                           env=environment(HOME=self.work, XDG_CONFIG_HOME=self.work, **env))
        self.assertNotEqual(r.returncode, 0)
        return r.stderr

    def test_each_message_reads_whole_in_spanish_and_as_written_in_c(self):
        for arguments, written, spanish in COMPOSED:
            with self.subTest(arguments=arguments[-3:]):
                c = self.error(arguments, LC_ALL="C.UTF-8").decode("utf-8")
                es = self.error(arguments, LC_ALL="C.UTF-8", LANGUAGE="es").decode("utf-8")
                if written.endswith("\n"):
                    self.assertEqual(c, written)
                    self.assertEqual(es, spanish)
                else:  # the C library's reason follows
                    self.assertTrue(c.startswith(written), c)
                    self.assertTrue(es.startswith(spanish), es)
                    self.assertEqual(c.count("\n"), 1)
                    self.assertEqual(es.count("\n"), 1)
                self.assertEqual(self.error(arguments, LC_ALL="C", LANGUAGE="es"),
                                 self.error(arguments, LC_ALL="C"))

    def test_a_terminal_that_is_not_utf8_gets_code_page_1252(self):
        # The console's rule for every text it prints: single bytes where the
        # locale's character set is not UTF-8; the locale built into a folder
        # of the test's own (localedef, LOCPATH), as no locale but C need be
        # installed.
        if shutil.which("localedef") is None or not os.path.isdir("/usr/share/i18n/locales"):
            self.skipTest("the locale sources (Debian's locales) are not installed")
        folder = os.path.join(self.work, "locales")
        os.mkdir(folder)
        subprocess.run(["localedef", "-i", "es_ES", "-f", "ISO-8859-1",
                        os.path.join(folder, "es_ES.ISO-8859-1")], check=True, capture_output=True)
        es = self.error(["--style", "x", "--print-to", "x.pdf"], LOCPATH=folder,
                        LC_ALL="es_ES.ISO-8859-1")
        self.assertEqual(es, "zentrik: --style: no es un número de estilo de página: x\n"
                             "Pruebe 'zentrik --help'.\n".encode("cp1252"))


if __name__ == "__main__":
    ZENTRIK = os.path.abspath(sys.argv.pop(1))
    CONSOLE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
