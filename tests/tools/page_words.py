#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The words of every printed page, against those recorded.

Prints every page style on letter and A4, portrait and landscape, for the
366 start dates of 2028 (29 February among them) with a note on every
seventh day, which the weekly planners print: one `zentrik --list LIST
--print-to FILE.pdf` run per style, paper and orientation. Each page's
words are read with `pdftotext` and sorted (a renderer whose metrics move
a word a little may change the order pdftotext reads a line in, never the
words); one digest per run covers its pages in order.

  page_words.py ZENTRIK RECORDED            compare with the recorded digests
  page_words.py ZENTRIK RECORDED --record   record them

Prints each run that differs (the same command on two builds and a diff of
pdftotext's pages shows where). Exits 1 when any differs.
"""

import argparse
import concurrent.futures
import datetime
import hashlib
import os
import subprocess
import sys
import tempfile

STYLES = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101]
PAPERS = ["letter", "a4"]
ORIENTATIONS = ["portrait", "landscape"]


def list_file(path):
    start = datetime.date(2028, 1, 1)
    with open(path, "w") as f:
        for i in range(366):
            day = start + datetime.timedelta(days=i)
            date = f"{day.month}/{day.day}/{day.year}"
            if i % 7 == 0:
                f.write(f"+{date} Nota {i + 1}\n")
            f.write(f"{date}\n")


def page_digests(pdf):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], check=True,
                          capture_output=True).stdout.decode("utf-8")
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return [hashlib.sha256(" ".join(sorted(p.split())).encode()).hexdigest()[:16]
            for p in pages]


def run(zentrik, work, lst, style, paper, orientation):
    pdf = os.path.join(work, f"s{style}-{paper}-{orientation}.pdf")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), LC_ALL="C.UTF-8")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    subprocess.run([zentrik, "--list", lst, "--print-to", pdf, "--style", str(style),
                    "--paper", paper, f"--{orientation}"],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    digests = page_digests(pdf)
    os.unlink(pdf)
    return digests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zentrik")
    parser.add_argument("recorded")
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    recorded = {}
    if not args.record:
        with open(args.recorded) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    key, pages, digest = line.split()
                    recorded[key] = (int(pages), digest)
    lines, failures = [], 0
    cases = [(s, p, o) for s in STYLES for p in PAPERS for o in ORIENTATIONS]
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        lst = os.path.join(work, "dates.lst")
        list_file(lst)
        results = pool.map(lambda c: run(args.zentrik, work, lst, *c), cases)
        for (style, paper, orientation), pages in zip(cases, results):
            key = f"style{style}/{paper}/{orientation}"
            digest = hashlib.sha256("\n".join(pages).encode()).hexdigest()
            lines.append(f"{key} {len(pages)} {digest}")
            if not args.record and recorded.get(key) != (len(pages), digest):
                failures += 1
                print(f"DIFFERS {key}: {len(pages)} pages {digest}, recorded "
                      f"{recorded.get(key)}")
    if args.record:
        with open(args.recorded, "w") as f:
            f.write("# tests/tools/page_words.py: RUN PAGES SHA256 of the pages' sorted words\n")
            f.write("\n".join(lines) + "\n")
        return 0
    missing = set(recorded) - {line.split()[0] for line in lines}
    for key in sorted(missing):
        failures += 1
        print(f"MISSING {key}")
    print(f"{len(lines)} runs, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
