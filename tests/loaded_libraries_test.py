#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Which libraries each headless mode of zentrik loads, as the dynamic loader
reports them (LD_DEBUG=files): the help, the version, iCalendar files and
the report load no Qt and no CUPS; page files (PDF, PNG, SVG, of one run and
of a list file) load cairo and no Qt, no CUPS and no module; a print job,
printed on a CUPS server of the test's own, loads the print module with
CUPS, and cairo, and no Qt library and not the window module.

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
WINDOW_MODULE = re.compile(r"^zentrik-qt-window\.so$")
PRINT_MODULE = re.compile(r"^zentrik-cups\.so$")


def loaded(args, stdin=None, **env):
    """The file names of every library zentrik ARGS loaded, its exit code and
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
        for path in glob.glob(log + ".*"):
            with open(path, errors="replace") as f:
                names.update(os.path.basename(m) for m in re.findall(r"\bfile=(\S+)", f.read()))
        return names, r.returncode, r.stderr.decode(errors="replace")


class LoadedLibraries(unittest.TestCase):
    def check(self, args, must, must_not, code=0, **env):
        names, returncode, stderr = loaded(args, **env)
        self.assertEqual(returncode, code, "%s: %s" % (args, stderr))
        for pattern in must:
            self.assertTrue(any(pattern.search(n) for n in names),
                            "%s loads no %s: %s" % (args, pattern.pattern, sorted(names)))
        for pattern in must_not:
            found = sorted(n for n in names if pattern.search(n))
            self.assertEqual(found, [], "%s loads %s" % (args, pattern.pattern))

    def test_text_modes_load_no_qt_and_no_cups(self):
        for args in (["--help"], ["--version"], ["--ics", "-", "--days", "1", "7/26/1995"],
                     ["7/26/1995"]):
            with self.subTest(args=args):
                # No display: the report, as the console edition prints it.
                self.check(args, [], [QT, CUPS, WINDOW_MODULE, PRINT_MODULE])

    def test_page_files_load_no_qt_and_no_cups(self):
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
                    self.check(["--print-to", os.path.join(out, name)] + extra, [CAIRO],
                               [QT, CUPS, WINDOW_MODULE, PRINT_MODULE])

    def test_a_print_job_loads_the_print_module_and_no_qt(self):
        server = subprocess.Popen([os.environ["ZENTRIK_CUPS_SERVER_EXE"], "Office"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        try:
            socket = server.stdout.readline().strip()
            self.assertTrue(socket, server.stderr.read() if not socket else "")
            self.check(["--print", "--style", "10", "7/26/1995"], [PRINT_MODULE, CUPS, CAIRO],
                       [QT, WINDOW_MODULE], CUPS_SERVER=socket)
        finally:
            server.stdin.close()
            server.wait(timeout=30)
            server.stdout.close()
            server.stderr.close()


if __name__ == "__main__":
    unittest.main()
