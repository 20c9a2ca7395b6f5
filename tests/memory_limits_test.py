#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every mode of both programs when memory runs out: each run ends with
exit 0 and a whole new file, or with exit 1, a message and the old file
whole, never by a signal or an uncaught exception; a print job that fails
leaves no job at the server.

AllocatorFaults: the programs built with an operator new that fails from
its Nth call on (ZENTRIK_FAIL_NEW_AT), N from 1 along the whole run.
AddressSpaceLimits: the programs themselves under address-space limits
(RLIMIT_AS) from the least a run starts with up to one that lets it finish;
not the PNG pages nor the print job, where the limit also fails allocations
of cairo's scan converter and of the C library's user lookup (for CUPS),
which end the process themselves at some limits.

Usage: memory_limits_test.py ZENTRIK CONSOLE ZENTRIK_FAILING_NEW CONSOLE_FAILING_NEW
                             CUPS_SERVER [unittest arguments]
Not for the sanitizer builds: their allocator and shadow memory are their own.
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

ZENTRIK = CONSOLE = ZENTRIK_FAILING = CONSOLE_FAILING = SERVER = None
STEP = 32 * 1024  # bytes between two limits
OLD = b"the old file\n"


def valid(path):
    """Whether path holds a whole file of its kind."""
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".pdf"):
        return data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")
    if path.endswith(".png"):
        return data.startswith(b"\x89PNG\r\n\x1a\n") and data[-8:-4] == b"IEND"
    if path.endswith(".svg"):
        return data.rstrip().endswith(b"</svg>")
    if path.endswith(".ics"):
        return data.startswith(b"BEGIN:VCALENDAR\r\n") and data.endswith(b"END:VCALENDAR\r\n")
    return True


def limited(limit):
    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    return apply


class CupsServer:
    """The tests' CUPS server with one queue, the default."""

    def __init__(self):
        self.process = subprocess.Popen([SERVER, "memory"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.socket = self.process.stdout.readline().strip()
        if not self.socket:
            raise RuntimeError("no CUPS server: " + self.process.stderr.read())

    def jobs(self, which):
        r = subprocess.run(["lpstat", "-W", which, "-o"], env=dict(os.environ, CUPS_SERVER=self.socket),
                           capture_output=True, text=True, timeout=30)
        return [line.split()[0] for line in r.stdout.splitlines() if line.strip()]

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.process.stderr.close()


# Every mode: its arguments after the program, and the file it writes.
PAGE_MODES = [
    (["--print-to", "out.pdf", "--style", "10", "7/26/1995"], "out.pdf"),
    (["--print-to", "out.png", "--style", "5", "--dpi", "100", "3/6/1996"], "out.png"),
    (["--print-to", "out.svg", "--style", "3", "7/26/1995"], "out.svg"),
    (["--list", "dates.lst", "--print-to", "list.pdf", "--style", "5"], "list.pdf"),
    (["--ics", "out.ics", "--days", "3000", "1/1/2027"], "out.ics"),
    (["7/26/1995"], None),  # the report, without a display
]
CONSOLE_MODE = ["--json", "--days", "2000", "1/1/2027"]
PRINT_MODE = ["--print", "--style", "10", "7/26/1995"]


class MemoryRuns(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zentrik-memory-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        config = os.path.join(self.dir, "config")
        os.makedirs(config)
        self.env = dict(os.environ, XDG_CONFIG_HOME=config, LC_ALL="C.UTF-8", HOME=self.dir)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "ZENTRIK_FAIL_NEW_AT"):
            self.env.pop(name, None)
        with open(os.path.join(self.dir, "dates.lst"), "w") as f:
            f.write("+7/26/1995 Dia 1\n7/26/1995\n8/2/1995\n3/6/1996\n")
        self.outcomes = {}

    def prepare(self, target):
        """The old file in place, and nothing else of an earlier run."""
        if not target:
            return
        stem = target.split(".")[0]
        for leaf in os.listdir(self.dir):
            if leaf.startswith(stem) or leaf.startswith("." + stem):
                os.remove(os.path.join(self.dir, leaf))
        with open(os.path.join(self.dir, target), "wb") as f:
            f.write(OLD)

    def check(self, r, target, where):
        """The rules of one run; True when it finished."""
        err = r.stderr.decode("utf-8", "replace")
        self.assertIn(r.returncode, (0, 1), where + ": " + err)
        self.assertNotIn("terminate called", err, where)
        self.assertNotIn("Assertion", err, where)
        if target:
            # Nothing of the run stays beside the file but the file.
            left = [leaf for leaf in os.listdir(self.dir) if leaf.startswith(".")]
            self.assertEqual(left, [], where)
        if r.returncode == 0:
            if target:
                self.assertTrue(valid(os.path.join(self.dir, target)), where)
            return True
        self.assertTrue(err.strip(), where + ": no message")
        self.outcomes[err.strip().splitlines()[-1]] = self.outcomes.get(err.strip().splitlines()[-1], 0) + 1
        if target:
            with open(os.path.join(self.dir, target), "rb") as f:
                self.assertEqual(f.read(), OLD, where + ": the old file changed")
        return False

    def run_one(self, argv, env, preexec=None):
        return subprocess.run(argv, cwd=self.dir, env=env, preexec_fn=preexec,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)

    def print_server(self):
        if not shutil.which("cupsd") or not shutil.which("lpstat"):
            self.skipTest("no CUPS server here")
        server = CupsServer()
        self.addCleanup(server.close)
        return server


class AllocatorFaults(MemoryRuns):
    """Allocation N and every one after it fail, N along the whole run."""

    def sweep(self, argv, target, env=None, after=None):
        env = env or self.env
        failures, n = 0, 1
        while True:
            self.prepare(target)
            r = self.run_one(argv, dict(env, ZENTRIK_FAIL_NEW_AT=str(n)))
            where = "%s failing allocation %d on" % (" ".join(argv[1:]), n)
            if self.check(r, target, where):
                break
            failures += 1
            if after:
                after(where)
            n = n + 1 if n < 40 else int(n * 1.12)
            self.assertLess(n, 10 ** 8, where + ": never finished")
        self.prepare(target)
        self.assertTrue(self.check(self.run_one(argv, env), target, " ".join(argv[1:])))
        sys.stderr.write("%s: %d runs failed from allocation N on, finished from %d\n"
                         % (" ".join(argv[1:]), failures, n))
        return failures

    def test_every_mode(self):
        for argv, target in PAGE_MODES:
            with self.subTest(" ".join(argv)):
                self.assertGreater(self.sweep([ZENTRIK_FAILING] + argv, target), 0)
        with self.subTest("console"):
            self.assertGreater(self.sweep([CONSOLE_FAILING] + CONSOLE_MODE, None), 0)
        # Every failure said what could not be done.
        for message in self.outcomes:
            self.assertRegex(message, r"not enough memory|cannot write|memory", message)

    def test_the_message_is_in_the_users_language(self):
        # Told without making any object, the catalog opened only then.
        spanish = dict(self.env, LANGUAGE="es")
        self.assertGreater(self.sweep([CONSOLE_FAILING] + CONSOLE_MODE, None, spanish), 0)
        self.assertGreater(self.sweep([ZENTRIK_FAILING, "--print-to", "año.pdf", "--style", "10",
                                       "7/26/1995"], "año.pdf", spanish), 0)
        for message in self.outcomes:
            self.assertRegex(message, r'^zentrik(-console|-pages)?: no hay memoria suficiente'
                                      r'( para mostrar (el informe|los días)|'
                                      r' para escribir "año\.pdf")?$|no se puede escribir "año\.pdf"',
                             message)

    def test_print_leaves_no_job(self):
        server = self.print_server()
        env = dict(self.env, CUPS_SERVER=server.socket)
        self.assertGreater(self.sweep([ZENTRIK_FAILING] + PRINT_MODE, None, env,
                                      lambda where: self.assertEqual(server.jobs("not-completed"), [], where)), 0)


class AddressSpaceLimits(MemoryRuns):
    """The programs themselves, from the least address space they start
    with (least_start) up to what lets them finish."""

    def least_start(self, program):
        """The least limit, STEP apart, under which program starts at all:
        its libraries mapped (the loader ends with 127 below it) and its
        C++ runtime set up (below it the runtime has no room to throw, and
        std::terminate ends the process at the first allocation that
        fails); `--help` makes a few kilobytes of text of its own, so it
        allocates where `--version` may allocate nothing at all."""
        limit = 4 * 1024 * 1024
        while limit < 512 * 1024 * 1024:
            if self.run_one([program, "--help"], self.env, limited(limit)).returncode == 0:
                return limit
            limit += STEP
        self.fail(program + " --help: no limit let it start")

    def sweep(self, argv, target):
        failures, started, limit = 0, False, self.least_start(argv[0])
        while limit < 512 * 1024 * 1024:
            self.prepare(target)
            r = self.run_one(argv, self.env, limited(limit))
            limit += STEP
            # A mode that starts a program of its own (the page files'):
            # that program's libraries too must be mapped first.
            if r.returncode == 127 and not started:
                continue
            started = True
            if self.check(r, target, "%s under %d KiB" % (" ".join(argv[1:]), (limit - STEP) // 1024)):
                sys.stderr.write("%s: %d limits failed, finished under %d KiB\n"
                                 % (" ".join(argv[1:]), failures, (limit - STEP) // 1024))
                return failures
            failures += 1
        self.fail(" ".join(argv) + ": no limit let it finish")

    def test_every_mode_but_png_pages(self):
        failures = 0
        for argv, target in PAGE_MODES:
            if target and target.endswith(".png"):
                continue
            with self.subTest(" ".join(argv)):
                failures += self.sweep([ZENTRIK] + argv, target)
        with self.subTest("console"):
            failures += self.sweep([CONSOLE] + CONSOLE_MODE, None)
        # At several points, not one limit (how many depends on where the
        # system lays the libraries out).
        self.assertGreater(failures, 2)


if __name__ == "__main__":
    ZENTRIK, CONSOLE, ZENTRIK_FAILING, CONSOLE_FAILING, SERVER = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0]] + sys.argv[6:], verbosity=2)
