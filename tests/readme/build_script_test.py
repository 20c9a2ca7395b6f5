#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""build.sh's package step, run for real with stand-ins on PATH for what
would install: dpkg-query (says which packages are installed), id (root or
not), sudo (absent, refusing, or running the command) and apt-get (records
what it is asked and stops there, so nothing is installed or built).

Usage: build_script_test.py [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Packages only the tools of the tests, benchmarks, fuzz targets or the
# package checks need: running the program must never bring them in.
TOOLS = {"libgtest-dev", "libgmock-dev", "clang", "lintian", "imagemagick", "xvfb", "xdotool",
         "cups-daemon", "hyperfine", "libbenchmark-dev", "cmark", "poppler-utils", "weston", "openbox"}

STANDINS = {
    "dpkg-query": """#!/bin/sh
# dpkg-query -W -f=... NAME: installed when NAME is a line of $FAKE_INSTALLED.
for name; do :; done
grep -qxF "$name" "$FAKE_INSTALLED" && printf 'install ok installed' && exit 0
exit 1
""",
    "id": """#!/bin/sh
echo "$FAKE_UID"
""",
    "apt-get": """#!/bin/sh
echo "$*" >> "$FAKE_LOG"
case " $* " in *" install "*) exit 1 ;; esac
""",
}
SUDO = {
    # sudo with no rights: -n fails as without a password, -v as for a user
    # not in the sudoers file; nothing else is ever run.
    "refusing": """#!/bin/sh
echo "sudo $*" >> "$FAKE_LOG"
case "$1" in -n) echo "sudo: a password is required" >&2 ;; *) echo "sudo: not allowed" >&2 ;; esac
exit 1
""",
    "allowing": """#!/bin/sh
[ "$1" = -n ] && shift
"$@"
""",
}


class BuildScript(unittest.TestCase):
    def run_build_sh(self, command, installed=(), uid=1000, sudo=None):
        """build.sh COMMAND with the stand-ins; (exit status, stderr, apt-get calls)."""
        work = tempfile.mkdtemp(prefix="zentrik-build-sh-")
        self.addCleanup(shutil.rmtree, work, True)
        bin_dir = os.path.join(work, "bin")
        os.mkdir(bin_dir)
        # Only these commands exist, so no real sudo or apt-get can be reached.
        for tool in ("bash", "sh", "grep", "awk", "dirname", "nproc", "env", "cat", "printf", "tr"):
            real = shutil.which(tool)
            if real:
                os.symlink(real, os.path.join(bin_dir, tool))
        scripts = dict(STANDINS)
        if sudo:
            scripts["sudo"] = SUDO[sudo]
        for name, text in scripts.items():
            path = os.path.join(bin_dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        with open(os.path.join(work, "installed"), "w") as f:
            f.write("".join(p + "\n" for p in installed))
        log = os.path.join(work, "log")
        open(log, "w").close()
        env = {"PATH": bin_dir, "FAKE_INSTALLED": os.path.join(work, "installed"),
               "FAKE_LOG": log, "FAKE_UID": str(uid), "HOME": work}
        # A session of its own: no terminal on which sudo could ask a password.
        r = subprocess.run([os.path.join(bin_dir, "bash"), os.path.join(SOURCE, "build.sh"), command],
                           env=env, capture_output=True, text=True, timeout=60,
                           stdin=subprocess.DEVNULL, start_new_session=True)
        with open(log) as f:
            calls = f.read().splitlines()
        return r.returncode, r.stderr, calls

    def installed_by(self, command, **kw):
        """The packages build.sh asks apt-get to install for COMMAND."""
        status, _, calls = self.run_build_sh(command, **kw)
        self.assertNotEqual(status, 0)
        install = [c for c in calls if " install " in f" {c} "]
        self.assertEqual(len(install), 1, calls)
        return set(install[0].split()) - {"install", "-y", "-qq", "--no-install-recommends"}


class Choice(BuildScript):
    def test_each_command_installs_what_it_needs_and_no_more(self):
        run = self.installed_by("run", uid=0)
        self.assertIn("qt6-base-dev", run)
        self.assertIn("qt6-wayland", run)  # the window is native on Wayland too
        self.assertEqual(run & TOOLS, set(), "running brings in no tool of the tests")
        self.assertEqual(self.installed_by("build", uid=0), run)
        cases = [  # command, what it must add, what it must not
            ("test", {"libgtest-dev", "xvfb", "weston", "openbox", "cups-daemon",
                      "lintian", "cmark", "clang"}, {"hyperfine"}),
            ("asan", {"libgtest-dev", "xvfb"}, {"clang", "hyperfine"}),
            ("bench", {"libbenchmark-dev", "hyperfine"}, {"lintian", "clang", "libgtest-dev"}),
            ("fuzz", {"clang"}, {"libgtest-dev", "lintian"}),
            ("package", {"dpkg-dev", "file"}, {"lintian", "libgtest-dev"}),
            ("gallery", {"xvfb", "xdotool", "imagemagick"}, {"lintian", "libgtest-dev", "clang"}),
        ]
        for command, adds, lacks in cases:
            with self.subTest(command=command):
                got = self.installed_by(command, uid=0)
                self.assertLessEqual(run | adds, got)
                self.assertEqual(got & lacks, set())

    def test_only_missing_packages_are_installed_through_sudo(self):
        status, stderr, calls = self.run_build_sh("run", installed=("cmake", "g++"), sudo="allowing")
        self.assertIn("Installing: ", stderr)
        got = self.installed_by("run", installed=("cmake", "g++"), sudo="allowing")
        self.assertNotIn("cmake", got)
        self.assertNotIn("g++", got)
        self.assertIn("qt6-base-dev", got)
        self.assertIn("update -qq", calls[0])


class Refusal(BuildScript):
    def test_without_rights_the_missing_packages_are_named_and_nothing_installed(self):
        for sudo in (None, "refusing"):
            with self.subTest(sudo=sudo or "no sudo"):
                status, stderr, calls = self.run_build_sh("test", installed=("cmake",), sudo=sudo)
                self.assertEqual(status, 1)
                self.assertNotIn("Installing:", stderr)
                self.assertEqual([c for c in calls if not c.startswith("sudo -")], [],
                                 "nothing but sudo's own check ran")
                # What is missing in one short line, then the one command
                # that installs it, naming each package once.
                said = stderr.splitlines()
                self.assertEqual(len(said), 2, stderr)
                self.assertRegex(said[0], r"^build\.sh: \d+ Debian packages that 'test' needs are missing")
                self.assertLessEqual(len(said[0]), 100, said[0])
                command = said[1].split()
                self.assertEqual(command[:3], ["apt-get", "install", "--no-install-recommends"])
                for p in ("qt6-base-dev", "libgtest-dev", "xvfb"):
                    self.assertEqual(stderr.count(" " + p + " ") + stderr.endswith(" " + p + "\n"), 1, p)
                self.assertNotIn("cmake", command)
                self.assertIn(f" {len(command) - 3} Debian packages", said[0])


if __name__ == "__main__":
    unittest.main()
