#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two commands side by side: runs them in turn (A B A B ...) after a
warm-up, each with its output thrown away, and prints for each its wall time
(from the start of the process to its end, as seen from here) and its peak
resident memory, as median, minimum and maximum, then the ratio A/B of each
pair's times and the difference of the medians of memory. Memory is read in
runs of their own under GNU time (%M), whose own small peak is the floor of
the figure: a process's peak counts the memory of the one that started it
until it starts the command.

Usage: paired.py RUNS LABEL -- COMMAND_A... -- COMMAND_B...
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(command):
    """Wall seconds of one run of command."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        p = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=null, stderr=null)
        _, status, _ = os.wait4(p.pid, 0)
        wall = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("%s: exit %d" % (" ".join(command), p.returncode))
    return wall


def peak_of(command, out):
    """Peak memory in KiB of one run of command, as GNU time reports it."""
    with open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + command, stdin=subprocess.DEVNULL,
                       stdout=null, stderr=null, check=True)
    with open(out) as f:
        return int(f.read().split()[-1])


def spread(values, scale, unit, digits):
    return "median %.*f%s  min %.*f  max %.*f" % (
        digits, statistics.median(values) * scale, unit, digits, min(values) * scale,
        digits, max(values) * scale)


def main():
    args = sys.argv[1:]
    if len(args) < 5 or args[2] != "--" or "--" not in args[3:]:
        sys.exit(__doc__)
    runs, label = int(args[0]), args[1]
    split = args.index("--", 3)
    a, b = args[3:split], args[split + 1:]
    for _ in range(3):
        run(a)
        run(b)
    times = {"a": [], "b": []}
    memory = {"a": [], "b": []}
    out = os.path.join(tempfile.mkdtemp(prefix="paired-"), "peak")
    for _ in range(runs):
        for key, command in (("a", a), ("b", b)):
            times[key].append(run(command))
        for key, command in (("a", a), ("b", b)):
            memory[key].append(peak_of(command, out))
    os.remove(out)
    os.rmdir(os.path.dirname(out))
    ratios = [x / y for x, y in zip(times["a"], times["b"])]
    print("== %s (%d paired runs)" % (label, runs))
    for key, command in (("a", a), ("b", b)):
        print("  %s: %s" % (key.upper(), " ".join([os.path.basename(command[0])] + command[1:])))
        print("     time   %s" % spread(times[key], 1e3, " ms", 2))
        print("     memory %s" % spread([m / 1024 for m in memory[key]], 1, " MiB", 1))
    print("  A/B time   %s" % spread(ratios, 1, "", 3))
    print("  A-B memory median %+.1f MiB" % (
        (statistics.median(memory["a"]) - statistics.median(memory["b"])) / 1024))


if __name__ == "__main__":
    main()
