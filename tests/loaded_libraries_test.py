#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Which libraries each headless mode of zentrik loads, as the dynamic loader
reports them (LD_DEBUG=files), and how many programs its process ran: the
help, the version, iCalendar files and the report, zentrik's own modes,
load no graphics library (no cairo, no Qt, no CUPS) and start no other
program; page files (PDF, PNG, SVG, of one run and of a list file) run in
one other program (the pages program), which loads cairo and no Qt and no
CUPS; a print job, printed on a CUPS server of the test's own, runs in one
other program (the print program), which loads CUPS and cairo and no Qt
library. None loads GIO, which only the window's editor key needs.

Usage: loaded_libraries_test.py [unittest names...]; ZENTRIK_EXE names the
program, ZENTRIK_CUPS_SERVER_EXE the tests' CUPS server
(zentrik_test_cups_server).
"""
import glob
import os
import re
import subprocess
import tempfile
import unittest

ZENTRIK = os.environ["ZENTRIK_EXE"]

QT = re.compile(r"^libQt6")
CUPS = re.compile(r"^libcups\.so")
CAIRO = re.compile(r"^libcairo\.so")
GIO = re.compile(r"^libgio-2\.0\.so")


def loaded(args, stdin=None, **env):
    """The file names of every library zentrik ARGS loaded, the number of
    programs its process ran (a program started in zentrik's place logs
    into the same file, its process being zentrik's), its exit code and
    standard error."""
    with tempfile.TemporaryDirectory(prefix="zentrik-libs-") as home:
        log = os.path.join(home, "ld")
        full_env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "HOME": home,
                    "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "LD_DEBUG": "files", "LD_DEBUG_OUTPUT": log}
        full_env.update(env)
        r = subprocess.run([ZENTRIK] + args, env=full_env, cwd=home, input=stdin,
                           capture_output=True, timeout=120)
        names = set()
        programs = 0
        for path in glob.glob(log + ".*"):
            with open(path, errors="replace") as f:
                text = f.read()
                names.update(os.path.basename(m) for m in re.findall(r"\bfile=(\S+)", text))
                programs += len(re.findall(r"\binitialize program: ", text))
        return names, programs, r.returncode, r.stderr.decode(errors="replace")


class LoadedLibraries(unittest.TestCase):
    def check(self, args, programs, must, must_not, code=0, **env):
        names, ran, returncode, stderr = loaded(args, **env)
        self.assertEqual(returncode, code, "%s: %s" % (args, stderr))
        self.assertEqual(ran, programs, "%s: the programs its process ran" % args)
        for pattern in must:
            self.assertTrue(any(pattern.search(n) for n in names),
                            "%s loads no %s: %s" % (args, pattern.pattern, sorted(names)))
        for pattern in must_not:
            found = sorted(n for n in names if pattern.search(n))
            self.assertEqual(found, [], "%s loads %s" % (args, pattern.pattern))

    def test_text_modes_load_no_graphics_library(self):
        for args in (["--help"], ["--version"], ["--ics", "-", "--days", "1", "7/26/1995"],
                     ["7/26/1995"]):
            with self.subTest(args=args):
                # No display: the report, as the console edition prints it.
                self.check(args, 1, [], [QT, CUPS, CAIRO, GIO])

    def test_page_files_run_in_a_program_with_cairo_and_no_qt_or_cups(self):
        with tempfile.TemporaryDirectory(prefix="zentrik-pages-") as out:
            dates = os.path.join(out, "dates.lst")
            with open(dates, "w") as f:
                f.write("+7/26/1995 Dia 1\n7/26/1995\n7/27/1995\n")
            for name, extra in (("page.pdf", ["7/26/1995"]), ("page.png", ["7/26/1995"]),
                                ("page.svg", ["7/26/1995"]),
                                ("styled.pdf", ["--style", "10", "7/26/1995"]),
                                ("list.pdf", ["--list", dates, "--style", "5"]),
                                ("list.svg", ["--list", dates])):
                with self.subTest(file=name):
                    self.check(["--print-to", os.path.join(out, name)] + extra, 2, [CAIRO],
                               [QT, CUPS, GIO])

    def test_a_print_job_runs_in_a_program_with_cups_and_no_qt(self):
        server = subprocess.Popen([os.environ["ZENTRIK_CUPS_SERVER_EXE"], "Office"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        try:
            socket = server.stdout.readline().strip()
            self.assertTrue(socket, server.stderr.read() if not socket else "")
            self.check(["--print", "--style", "10", "7/26/1995"], 2, [CUPS, CAIRO], [QT, GIO],
                       CUPS_SERVER=socket)
        finally:
            server.stdin.close()
            server.wait(timeout=30)
            server.stdout.close()
            server.stderr.close()


if __name__ == "__main__":
    unittest.main()
