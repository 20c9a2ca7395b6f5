#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How close the text of printed pages comes to the rules around it.

Prints pages with `zentrik --print-to` (or reads given PDFs), renders them in
grey with pdftoppm and takes each word's box from `pdftotext -bbox`. A word's
ink is the pixels of its box that stand apart from the box's background (so
white numbers on black squares count as well as black ones). From the ink's
bounding box the search goes outwards ring by ring to the first edge of other
drawing (a change of grey between neighbouring pixels that is not text):

  rule   an edge that runs straight for at least 2 mm (a cell's frame, a
         ruling, the side of a filled square);
  ink    any edge, the rules and the drawn glyphs alike.

Distances are Chebyshev (the larger of the horizontal and vertical gap), in
millimetres on paper; a word's height is its text cell's height. The rule a
line must keep from a rule is max(1 mm, a tenth of its height).

  text_clearance.py ZENTRIK [--dpi N] [--style N ...] [--paper letter|a4 ...]
                    [--orientation portrait|landscape ...] [--worst N]
  text_clearance.py --pdf FILE.pdf ...

Prints one line per page: the smallest text height, the least clearance from
a rule and from any ink, and the word that comes closest to a rule against
the clearance it is due. With --check it exits 1 when a word on any page
comes closer to a rule than it is due, less two pixels: anti-aliasing puts
the measured edges up to two pixels nearer than the drawn ones (at 200 dpi,
a gap drawn as 1.02 mm measures 0.76 mm; --dpi 600 halves the error).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

STYLES = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101]
EDGE = 96       # grey step between neighbours that makes an edge
INK = 112       # grey distance from the background that makes text ink
RULE_MM = 2.0   # an edge this long and straight is a rule
SEARCH_MM = 4.0


class Page:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields, pos = [], 0
        while len(fields) < 4:  # P5, width, height, maxval
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        if fields[0] != b"P5":
            raise ValueError(f"{path}: not a binary PGM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def at(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return 255


def words_of(pdf):
    """Per page: (text, xMin, yMin, xMax, yMax) in points."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True,
                         capture_output=True).stdout
    root = ET.fromstring(out.replace(b'<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 '
                                     b'Transitional//EN" "http://www.w3.org/TR/xhtml1/'
                                     b'DTD/xhtml1-transitional.dtd">', b""))
    pages = []
    for page in root.iter("{http://www.w3.org/1999/xhtml}page"):
        words = []
        for w in page.iter("{http://www.w3.org/1999/xhtml}word"):
            words.append((w.text or "", float(w.get("xMin")), float(w.get("yMin")),
                          float(w.get("xMax")), float(w.get("yMax"))))
        pages.append(words)
    return pages


def ink_box(page, box):
    """The bounding box of the text ink inside box (pixels), or None."""
    x0, y0 = max(box[0], 0), max(box[1], 0)
    x1, y1 = min(box[2], page.width - 1), min(box[3], page.height - 1)
    if x1 < x0 or y1 < y0:
        return None
    rows = [page.pixels[y * page.width + x0:y * page.width + x1 + 1] for y in range(y0, y1 + 1)]
    counts = [0] * 16
    for row in rows:
        for v in row:
            counts[v >> 4] += 1
    background = (counts.index(max(counts)) << 4) + 8
    is_ink = bytes(1 if abs(v - background) > INK else 0 for v in range(256))
    ys = [y for y, row in enumerate(rows) if 1 in row.translate(is_ink)]
    if not ys:
        return None
    xs = [x for x in range(x1 - x0 + 1) if any(is_ink[row[x]] for row in rows)]
    return [x0 + xs[0], y0 + ys[0], x0 + xs[-1], y0 + ys[-1]]


class Drawing:
    """The page's pixels with the text regions (ink boxes grown by a pixel)
    left out: an edge is a step of grey between two neighbours outside them."""

    def __init__(self, page, regions):
        self.page = page
        self.text = bytearray(page.width * page.height)
        for x0, y0, x1, y1 in regions:
            x0, x1 = max(x0, 0), min(x1, page.width - 1)
            for y in range(max(y0, 0), min(y1, page.height - 1) + 1):
                row = y * page.width
                self.text[row + x0:row + x1 + 1] = b"\1" * (x1 - x0 + 1)

    def free(self, x, y):
        p = self.page
        return not (0 <= x < p.width and 0 <= y < p.height and self.text[y * p.width + x])

    def step(self, x, y, nx, ny):
        p = self.page
        return abs(p.at(x, y) - p.at(nx, ny)) > EDGE and self.free(nx, ny)

    def horizontal(self, x, y):  # on an edge that runs along the row
        return self.step(x, y, x, y - 1) or self.step(x, y, x, y + 1)

    def vertical(self, x, y):  # on an edge that runs along the column
        return self.step(x, y, x - 1, y) or self.step(x, y, x + 1, y)

    def run(self, x, y, dx, dy, on, length):
        n = 1
        for sign in (-1, 1):
            a, b = x + sign * dx, y + sign * dy
            while n < length and self.free(a, b) and on(a, b):
                n, a, b = n + 1, a + sign * dx, b + sign * dy
        return n >= length

    def edge(self, x, y, length):
        """None, "ink" or "rule" for the pixel at (x, y)."""
        if not self.free(x, y):
            return None
        h, v = self.horizontal(x, y), self.vertical(x, y)
        if not (h or v):
            return None
        if (h and self.run(x, y, 1, 0, self.horizontal, length)) or \
                (v and self.run(x, y, 0, 1, self.vertical, length)):
            return "rule"
        return "ink"


def nearest(drawing, ink, reach, rule_length):
    """(gap in pixels to the nearest ink edge, to the nearest rule edge) from
    the ink box; None where none lies within reach."""
    x0, y0, x1, y1 = ink
    any_edge = rule = None
    for d in range(2, reach + 1):
        ring = []
        for x in range(x0 - d, x1 + d + 1):
            ring += [(x, y0 - d), (x, y1 + d)]
        for y in range(y0 - d + 1, y1 + d):
            ring += [(x0 - d, y), (x1 + d, y)]
        for x, y in ring:
            kind = drawing.edge(x, y, rule_length)
            if kind and any_edge is None:
                any_edge = d - 1
            if kind == "rule":
                rule = d - 1
                return any_edge, rule
    return any_edge, rule


def measure_page(page, words, dpi):
    """Per word: (text, height mm, ink clearance mm, rule clearance mm)."""
    scale = dpi / 72.0
    mm = dpi / 25.4
    inks = []
    for text, a, b, c, d in words:
        box = (int(a * scale), int(b * scale), int(c * scale + 0.999), int(d * scale + 0.999))
        ink = ink_box(page, box)
        if ink:
            inks.append((text, (d - b) * 25.4 / 72.0, ink))
    drawing = Drawing(page, [[i[0] - 1, i[1] - 1, i[2] + 1, i[3] + 1] for _, _, i in inks])
    results = []
    for text, height, ink in inks:
        reach = int(max(SEARCH_MM, height * 0.3) * mm)
        near_ink, near_rule = nearest(drawing, ink, reach, int(RULE_MM * mm))
        results.append((text, height,
                        None if near_ink is None else near_ink / mm,
                        None if near_rule is None else near_rule / mm))
    return results


def due(height):
    return max(1.0, height / 10.0)


def report(label, results, worst, dpi):
    """One line for the page; the worst words after it. Returns whether every
    word keeps its clearance from the rules (less two pixels)."""
    if not results:
        print(f"{label}: no text")
        return True
    tolerance = 2 * 25.4 / dpi
    smallest = min(r[1] for r in results)
    inks = [r[2] for r in results if r[2] is not None]
    rules = [r for r in results if r[3] is not None]
    least_ink = min(inks) if inks else None
    ranked = sorted(rules, key=lambda r: r[3] / due(r[1]))
    least_rule = min((r[3] for r in rules), default=None)
    def fmt(v):
        return "-" if v is None else f"{v:.2f}"
    line = (f"{label}: smallest text {smallest:.2f} mm, least from a rule {fmt(least_rule)} mm, "
            f"from any ink {fmt(least_ink)} mm")
    if ranked:
        r = ranked[0]
        line += f"; tightest '{r[0]}' {r[3]:.2f} of {due(r[1]):.2f} mm due"
    print(line)
    for r in ranked[:worst]:
        print(f"    '{r[0]}' height {r[1]:.2f} mm: rule {r[3]:.2f} mm (due {due(r[1]):.2f}), "
              f"ink {fmt(r[2])} mm")
    return all(r[3] + tolerance >= due(r[1]) for r in rules)


def measure_pdf(pdf, dpi, label, worst):
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, os.path.join(tmp, "p")],
                       check=True)
        images = sorted(f for f in os.listdir(tmp) if f.endswith(".pgm"))
        for number, (image, words) in enumerate(zip(images, words_of(pdf)), 1):
            page = Page(os.path.join(tmp, image))
            ok &= report(f"{label} page {number}", measure_page(page, words, dpi), worst, dpi)
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("zentrik", nargs="?")
    parser.add_argument("--pdf", nargs="*", default=[])
    parser.add_argument("--dpi", type=int, default=200)
    parser.add_argument("--style", type=int, nargs="*", default=STYLES)
    parser.add_argument("--paper", nargs="*", default=["letter", "a4"])
    parser.add_argument("--orientation", nargs="*", default=["portrait", "landscape"])
    parser.add_argument("--date", default="7/26/1995")
    parser.add_argument("--worst", type=int, default=0)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    ok = True
    for pdf in args.pdf:
        ok &= measure_pdf(pdf, args.dpi, pdf, args.worst)
    if args.zentrik:
        with tempfile.TemporaryDirectory() as tmp:
            env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                       QT_QPA_PLATFORM="offscreen")
            for style in args.style:
                for paper in args.paper:
                    for orientation in args.orientation:
                        pdf = os.path.join(tmp, f"s{style}-{paper}-{orientation}.pdf")
                        subprocess.run([args.zentrik, "--print-to", pdf, "--style", str(style),
                                        "--paper", paper, f"--{orientation}", args.date],
                                       check=True, env=env)
                        ok &= measure_pdf(pdf, args.dpi, f"style {style} {paper} {orientation}",
                                          args.worst)
    return 0 if ok or not args.check else 1


if __name__ == "__main__":
    sys.exit(main())
