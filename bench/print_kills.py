#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Print jobs killed at random moments, on a CUPS server of the benchmark's
own: `zentrik --print --style 10 --copies 200` and `zentrik --list LIST
--print` (20 lines of style 10, 10 copies each), each killed ROUNDS times
(default 20: SIGTERM, SIGINT, SIGHUP and SIGKILL in turn) at a moment drawn
at random over a whole run of it. After each kill: how the program ended,
the jobs the server has of it (complete and whole, or left: queued, held,
cut or cancelled), and the processes it left running (this script takes the
orphans of what it starts, so none can slip away).

Usage: bench/print_kills.py [BUILD_DIR] [ROUNDS] [SEED]
"""
import ctypes
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.SystemRandom().randrange(1 << 30)
zentrik = os.path.join(build, "zentrik")
serve = os.path.join(build, "bench", "zentrik_print_bench")
if not (os.access(zentrik, os.X_OK) and os.access(serve, os.X_OK)):
    sys.exit("build first")

PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

work = tempfile.mkdtemp(prefix="zentrik-bench-")
server = subprocess.Popen([serve, "--serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
socket = server.stdout.readline().strip()
spool = os.path.join(os.path.dirname(socket), "spool")
env = dict(os.environ, CUPS_SERVER=socket, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
           TMPDIR=work, DISPLAY="", WAYLAND_DISPLAY="")
for name in ("LPDEST", "PRINTER"):
    env.pop(name, None)
with open(os.path.join(work, "dates.lst"), "w") as f:
    f.writelines("3/%d/1996\n" % day for day in range(1, 21))

JOBS = {
    "--print, 200 copies": ([zentrik, "--print", "--style", "10", "--copies", "200", "7/26/1995"], 200),
    "--list --print, 20 jobs": ([zentrik, "--list", os.path.join(work, "dates.lst"), "--print",
                                 "--style", "10", "--copies", "10"], 10),
}
SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGKILL]


def wait_idle():
    subprocess.run([serve, "--wait"], env=env, timeout=120, check=True)


def jobs():
    """The server's jobs: id, whether its document is whole (pages), state."""
    r = subprocess.run(["lpstat", "-W", "all", "-o"], env=env, capture_output=True, text=True)
    done = subprocess.run(["lpstat", "-W", "completed", "-o"], env=env, capture_output=True,
                          text=True).stdout.split()
    found = {}
    for line in r.stdout.splitlines():
        name = line.split()[0]
        number = int(name.rsplit("-", 1)[1])
        document = os.path.join(spool, "d%05d-001" % number)
        pages = -1
        info = subprocess.run(["pdfinfo", document], capture_output=True, text=True).stdout
        for row in info.splitlines():
            if row.startswith("Pages:"):
                pages = int(row.split()[1])
        found[number] = (pages, name in done)
    return found


def children():
    """This script's living children (orphans of what it started included)."""
    own = os.getpid()
    living = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == server.pid:
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[1]) == own and fields[0] != "Z":
            living.append(int(entry))
    return living


def run_once(command):
    start = time.monotonic()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


rng = random.Random(seed)
print("seed %d, %d rounds of each" % (seed, rounds))
for title, (command, pages) in JOBS.items():
    wait_idle()
    length = run_once(command)
    wait_idle()
    before = set(jobs())
    totals = {"outran": 0, "whole": 0, "left": 0, "processes": 0}
    print("\n%s: a whole run takes %.2f s" % (title, length))
    print("%-8s %8s  %-22s %6s %5s %9s" % ("signal", "at s", "ended", "whole", "left", "processes"))
    for i in range(rounds):
        sig = SIGNALS[i % len(SIGNALS)]
        moment = rng.uniform(0, length)
        p = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in SIGNALS[:3]])
        time.sleep(moment)
        p.send_signal(sig)
        status = p.wait()
        ended = "exit %d" % status if status >= 0 else "by " + signal.Signals(-status).name
        if status == 0:
            totals["outran"] += 1
        time.sleep(0.2)
        wait_idle()
        now = jobs()
        new = {n: now[n] for n in now if n not in before}
        before = set(now)
        whole = sum(1 for pages_, complete in new.values() if complete and pages_ == pages)
        left = len(new) - whole
        stray = children()
        for pid in stray:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        totals["whole"] += whole
        totals["left"] += left
        totals["processes"] += len(stray)
        print("%-8s %8.3f  %-22s %6d %5d %9d" % (sig.name, moment, ended, whole, left, len(stray)))
    print("in all: %(outran)d runs outran the kill, %(whole)d jobs complete and whole, "
          "%(left)d jobs left at the server, %(processes)d processes left" % totals)

server.stdin.close()
server.wait(timeout=30)
subprocess.run(["rm", "-rf", work])
