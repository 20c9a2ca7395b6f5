#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page content the real program writes into a PDF, read back from the
file (its content streams inflated): the wavespells chart, the densest page,
stays within its budget of content bytes, and each of its outlined cells is
written as one path, the outline stroked around the fill ("re" then "B"),
not as an inside and four bands filled one by one.

Usage: pdf_content_test.py [unittest names...]; ZENTRIK_EXE names the
program.
"""
import collections
import os
import re
import subprocess
import tempfile
import unittest
import zlib

ZENTRIK = os.environ["ZENTRIK_EXE"]

# Bytes of page content the wavespells chart (style 10) may take: what cairo
# writes for it (304 KB: its numbers in points, three decimals each) and a
# twentieth more; a change that writes a state or a path more per cell
# goes past it.
STYLE_10_BUDGET = 320000


def page_contents(pdf):
    """The inflated content stream of every page of the PDF bytes, in order
    of their objects."""
    objects = {}
    for m in re.finditer(rb"(\d+) 0 obj\s*<<((?:(?!endobj).)*?)>>\s*stream\r?\n", pdf, re.S):
        objects[int(m.group(1))] = (m.group(2), m.end())

    def length(entries):
        m = re.search(rb"/Length (\d+)( 0 R)?", entries)
        if not m.group(2):
            return int(m.group(1))
        return int(re.search(rb"\n%d 0 obj\s*(\d+)" % int(m.group(1)), pdf).group(1))

    contents = []
    for number in sorted(set(int(n) for n in re.findall(rb"/Contents (\d+) 0 R", pdf))):
        entries, start = objects[number]
        raw = pdf[start:start + length(entries)]
        contents.append(zlib.decompress(raw) if b"/FlateDecode" in entries else raw)
    return contents


def operators(content):
    """Each operator of a content stream with the bytes it takes, its
    operands included."""
    tokens = re.findall(rb"\[[^\]]*\]|\((?:\\.|[^\\)])*\)|<[^>]*>|/[^\s/\[\]()<>]+|[^\s/\[\]()<>]+",
                        content)
    taken = 0
    for token in tokens:
        taken += len(token) + 1
        if re.fullmatch(rb"[A-Za-z'\"*]+", token):
            yield token.decode(), taken
            taken = 0


class PdfContent(unittest.TestCase):
    def test_wavespells_chart_within_budget_cells_one_path(self):
        with tempfile.TemporaryDirectory(prefix="zentrik-content-") as home:
            pdf = os.path.join(home, "page.pdf")
            env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "HOME": home,
                   "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_RUNTIME_DIR": home}
            r = subprocess.run([ZENTRIK, "--print-to", pdf, "--style", "10", "7/26/1995"],
                               env=env, cwd=home, capture_output=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr.decode(errors="replace"))
            with open(pdf, "rb") as f:
                contents = page_contents(f.read())
        self.assertEqual(len(contents), 1)
        content = contents[0]
        count, size = collections.Counter(), collections.Counter()
        for op, taken in operators(content):
            count[op] += 1
            size[op] += taken
        census = ", ".join("%s %d (%d B)" % (op, count[op], b) for op, b in size.most_common(12))
        self.assertLessEqual(len(content), STYLE_10_BUDGET, census)
        # The 260 cells of the chart, each one rectangle filled and stroked.
        self.assertGreaterEqual(len(re.findall(rb" re\s+B\s", content)), 260, census)
        self.assertEqual(re.findall(rb"(?: re\s+){2,}f\s", content), [], census)


if __name__ == "__main__":
    unittest.main()
