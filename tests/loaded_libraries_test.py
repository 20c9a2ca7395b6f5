#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Which libraries each headless mode of zentrik loads, as the dynamic loader
reports them (LD_DEBUG=files): the help, the version, iCalendar files and
the report load no Qt and no CUPS; page files load Qt Gui and neither Qt
Widgets, Qt Print Support nor CUPS, and search no plugin folder of Qt's
for their platform unless the user names some; a print job loads the print
module.
The window's share is checked on a real display (window/xvfb_print_test.py).

Usage: loaded_libraries_test.py [unittest names...]; ZENTRIK_EXE names the
program.
"""
import glob
import os
import re
import subprocess
import tempfile
import unittest

ZENTRIK = os.environ["ZENTRIK_EXE"]

QT = re.compile(r"^libQt6")
GUI = re.compile(r"^libQt6Gui\.so")
WIDGETS = re.compile(r"^libQt6Widgets\.so")
PRINT_SUPPORT = re.compile(r"^libQt6PrintSupport\.so")
CUPS = re.compile(r"^libcups\.so")
DC_MODULE = re.compile(r"^zentrik-qt-dc\.so$")
PRINT_MODULE = re.compile(r"^zentrik-qt-print\.so$")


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
                self.check(args, [], [QT, CUPS, DC_MODULE])

    def test_page_files_load_qt_gui_only(self):
        with tempfile.TemporaryDirectory(prefix="zentrik-pages-") as out:
            for name, extra in (("page.pdf", []), ("page.png", []),
                                ("styled.pdf", ["--style", "4"])):
                with self.subTest(file=name):
                    self.check(["--print-to", os.path.join(out, name)] + extra + ["7/26/1995"],
                               [GUI, DC_MODULE], [WIDGETS, PRINT_SUPPORT, CUPS, PRINT_MODULE])

    def test_a_print_job_loads_the_print_module(self):
        # No server answers here: the job fails, but only after the printer
        # service (Print Support and CUPS) was loaded to start it.
        with tempfile.TemporaryDirectory(prefix="zentrik-cups-") as empty:
            self.check(["--print", "7/26/1995"], [PRINT_MODULE, PRINT_SUPPORT, CUPS], [], code=1,
                       CUPS_SERVER=os.path.join(empty, "no-such-socket"))

    def test_page_files_search_plugin_folders_only_when_the_user_names_them(self):
        # Qt says which folders it searches for plugins (QT_DEBUG_PLUGINS).
        # The off-screen platform is opened directly: only the program's own
        # folder is looked in, unless QT_PLUGIN_PATH or
        # QT_QPA_PLATFORM_PLUGIN_PATH names folders, which Qt then searches
        # as usual.
        here = os.path.dirname(os.path.realpath(ZENTRIK))
        searched = re.compile(r'checking directory path "([^"]*)"')
        with tempfile.TemporaryDirectory(prefix="zentrik-plugins-") as folder:
            for variable, expected in ((None, set()),
                                       ("QT_PLUGIN_PATH", {folder + "/platforms"}),
                                       ("QT_QPA_PLATFORM_PLUGIN_PATH", {folder})):
                with self.subTest(variable=variable):
                    page = os.path.join(folder, "page.pdf")
                    env = {"QT_DEBUG_PLUGINS": "1"}
                    if variable:
                        env[variable] = folder
                    _, code, stderr = loaded(["--print-to", page, "7/26/1995"], **env)
                    self.assertEqual(code, 0, stderr)
                    with open(page, "rb") as f:
                        self.assertEqual(f.read(5), b"%PDF-")
                    folders = set(searched.findall(stderr))
                    self.assertTrue(expected <= folders, sorted(folders))
                    others = {f for f in folders - expected if os.path.dirname(f) != here}
                    self.assertEqual(others == set(), variable is None, sorted(folders))


if __name__ == "__main__":
    unittest.main()
