#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page content the real program writes into a PDF, read back from the
file (its content streams inflated): the wavespells chart, the densest page,
stays within its budget of content bytes (the page's and its forms'), each
of its outlined cells is written as one path, the outline stroked around the
fill ("re" then "B"), not as an inside and four bands filled one by one, and
a glyph drawn again is one form, written once and named at every place.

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

# Bytes of content the wavespells chart (style 10) may take, its page and its
# forms: what cairo writes for it (92 KB: its numbers in points, three
# decimals each, each glyph drawn again a form) and a twentieth more; a
# change that writes a state or a path more per cell, or a glyph in full
# again, goes past it.
STYLE_10_BUDGET = 96500


def inflated(pdf, objects, number):
    entries, start = objects[number]
    m = re.search(rb"/Length (\d+)( 0 R)?", entries)
    size = int(m.group(1)) if not m.group(2) else int(
        re.search(rb"\n%d 0 obj\s*(\d+)" % int(m.group(1)), pdf).group(1))
    raw = pdf[start:start + size]
    return zlib.decompress(raw) if b"/FlateDecode" in entries else raw


def stream_objects(pdf):
    """Each stream object of the PDF bytes: its number, its dictionary's
    entries and where its data starts."""
    objects = {}
    for m in re.finditer(rb"(\d+) 0 obj\s*<<((?:(?!endobj).)*?)>>\s*stream\r?\n", pdf, re.S):
        objects[int(m.group(1))] = (m.group(2), m.end())
    return objects


def forms(pdf):
    """The inflated content of every form of the PDF bytes, by object
    number."""
    objects = stream_objects(pdf)
    return {n: inflated(pdf, objects, n) for n, (entries, _) in objects.items()
            if re.search(rb"/Subtype\s*/Form", entries)}


def page_contents(pdf):
    """The inflated content stream of every page of the PDF bytes, in order
    of their objects."""
    objects = stream_objects(pdf)
    return [inflated(pdf, objects, n)
            for n in sorted(set(int(n) for n in re.findall(rb"/Contents (\d+) 0 R", pdf)))]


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
                data = f.read()
        contents = page_contents(data)
        self.assertEqual(len(contents), 1)
        content = contents[0]
        drawn = forms(data)
        count, size = collections.Counter(), collections.Counter()
        for op, taken in operators(content):
            count[op] += 1
            size[op] += taken
        census = ", ".join("%s %d (%d B)" % (op, count[op], b) for op, b in size.most_common(12))
        total = len(content) + sum(len(f) for f in drawn.values())
        self.assertLessEqual(total, STYLE_10_BUDGET, census)
        # The 260 cells of the chart, each one rectangle filled and stroked.
        self.assertGreaterEqual(len(re.findall(rb" re\s+B\s", content)), 260, census)
        self.assertEqual(re.findall(rb"(?: re\s+){2,}f\s", content), [], census)
        # The 260 seal glyphs and 13 tone glyphs, each named from a form:
        # 20 seals in up to six colours and 13 tones, each form written once.
        self.assertEqual(count["Do"], 273, census)
        self.assertLessEqual(len(drawn), 20 * 6 + 13, census)
        self.assertEqual(len(set(drawn.values())), len(drawn), "a form is written twice")


if __name__ == "__main__":
    unittest.main()
