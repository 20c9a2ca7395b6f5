#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The suite leaves no process behind: run after every other test (the
cleanup of the fixture they all take part in), it reads the process table
and fails on any process of the suite still running: one whose program is
in the build folder, or whose command line or environment names a folder
the tests make (zentrik-test-*, zentrik-window-*, zentrik-weston-*: a print
server's socket, a test's configuration). Those that end by themselves
within a grace of some seconds (a server told to stop as its test ended)
are no failure. The check itself and the processes it runs under (ctest, the
shell) are not counted, nor the processes of another run going on (another
build's suite on the same machine), whose parents still live.

Usage: no_process_left_test.py BUILD_DIR
"""
import os
import sys
import time
import unittest

BUILD = None
GRACE_SECONDS = 10
MARKS = (b"/zentrik-test-", b"/zentrik-window-", b"/zentrik-weston-")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def parent_of(pid):
    stat = read("/proc/%d/stat" % pid)
    close = stat.rfind(b")")
    fields = stat[close + 2:].split()
    return int(fields[1]) if close >= 0 and len(fields) > 1 else 0


def ancestors():
    """This process and every process it runs under."""
    chain, pid = set(), os.getpid()
    while pid > 0 and pid not in chain:
        chain.add(pid)
        pid = parent_of(pid)
    return chain


def of_the_suite(pid):
    """Why pid is a process of the suite, or None."""
    try:
        exe = os.readlink("/proc/%d/exe" % pid)
    except OSError:
        exe = ""
    if exe.startswith(BUILD + os.sep):
        return exe
    command = read("/proc/%d/cmdline" % pid)
    if any(mark in command for mark in MARKS):
        return command.replace(b"\0", b" ").decode(errors="replace").strip()
    if any(mark in read("/proc/%d/environ" % pid) for mark in MARKS):
        return "%s (its environment names a folder of the tests)" % (exe or "?")
    return None


def left_behind():
    """The suite's processes left running, pid: why. A test's process is
    left once its parents are gone: the system then hands it to the first
    of this check's own chain that takes orphans (ctest's shell, the
    session's manager) or to the first process of all. One whose parent
    still lives is some other run's (another build's suite on the same
    machine), and this check's own chain is not counted."""
    own = ancestors()
    marked = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        pid = int(entry)
        if read("/proc/%d/stat" % pid).rsplit(b")", 1)[-1][1:2] == b"Z":
            continue  # ended, its parent not yet told
        why = of_the_suite(pid)
        if why:
            marked[pid] = why
    found = {}
    for pid, why in marked.items():
        top, seen = pid, set()
        while parent_of(top) in marked and top not in seen:
            seen.add(top)
            top = parent_of(top)
        if parent_of(top) == 1 or parent_of(top) in own:
            found[pid] = why
    return found


class NoProcessLeftBehind(unittest.TestCase):
    def test_the_suite_leaves_no_process_behind(self):
        deadline = time.monotonic() + GRACE_SECONDS
        found = left_behind()
        while found and time.monotonic() < deadline:
            time.sleep(0.2)
            found = left_behind()
        self.assertEqual(found, {}, "processes of the suite still running after it: " +
                         "; ".join("%d: %s" % item for item in sorted(found.items())))

    def test_a_process_of_the_suite_is_seen(self):
        # The check sees what it is for: a process with a test folder in its
        # environment, as every print server and program of a test has,
        # whose parent is of the check's own chain (as an orphan's becomes).
        import subprocess
        child = subprocess.Popen(["sleep", "30"], env=dict(os.environ, TMPDIR="/tmp/zentrik-test-x"))
        try:
            self.assertIn(child.pid, left_behind())
        finally:
            child.kill()
            child.wait()
        self.assertNotIn(child.pid, left_behind())


if __name__ == "__main__":
    BUILD = os.path.realpath(sys.argv.pop(1))
    unittest.main()
