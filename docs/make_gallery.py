#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the gallery of page styles: every style that `zentrik --help`
lists, printed by the program itself into a small PNG picture
(docs/gallery/style-N.png), and docs/gallery.md, the page that shows them.

Usage: make_gallery.py ZENTRIK DOCS_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

DATE = "7/26/1995"
DPI = "50"  # the least --dpi: a letter page is 425 x 550 pixels


def style_table(help_text):
    """The page styles of --help as (number, name) pairs, by number.

    The table is the block of rows under the --style option, up to the next
    option. Its entries stand in columns that open with a number after two
    spaces; in a row where a name runs up to the next column's number with
    one space ("Glyph Only 10 Wavespell"), the number still opens an entry.
    A name may begin with a number of its own ("12 20 & 13 Day Cycles").
    Text before a row's first entry goes on with the name above it
    ("Full Size Galactic" / "Signature")."""
    lines = help_text.splitlines()
    start = next(i for i, line in enumerate(lines) if re.match(r"\s+--style\b", line))
    rows = []
    for line in lines[start + 1:]:
        if not line.strip() or re.match(r"\s{1,4}-", line):
            break
        rows.append(line)
    columns = sorted({m.start(1) for row in rows for m in re.finditer(r"(?<=  )(\d)", row)})
    entries, last_in_column = [], {}
    for row in rows:
        starts = []
        for c in columns:
            # A number right after an entry's own number opens its name ("12 20 & 13").
            opens_name = starts and re.match(r"\d+ $", row[starts[-1]:c])
            if row[c:c + 1].isdigit() and row[c - 1] == " " and not opens_name:
                starts.append(c)
        lead = row[:starts[0]] if starts else row
        if lead.strip():
            q = len(lead) - len(lead.lstrip())
            column = max(c for c in columns if c <= q)
            entries[last_in_column[column]][1] += " " + lead.strip()
        for c, end in zip(starts, starts[1:] + [len(row)]):
            number, name = row[c:end].strip().split(" ", 1)
            last_in_column[c] = len(entries)
            entries.append([int(number), name.strip()])
    return sorted((number, name) for number, name in entries)


def main(zentrik, docs):
    help_text = subprocess.run([zentrik, "--help"], capture_output=True, text=True,
                               check=True).stdout
    styles = style_table(help_text)
    gallery = os.path.join(docs, "gallery")
    os.makedirs(gallery, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zentrik-gallery-") as work:
        # The settings' defaults, whatever the user's own settings hold.
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   QT_QPA_PLATFORM="offscreen")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        for number, _ in styles:
            out = os.path.join(work, f"style-{number}.png")
            subprocess.run([zentrik, "--print-to", out, "--style", str(number), "--dpi", DPI,
                            "--copies", "1", DATE], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            # A style of several pages is shown by its first.
            first = out if os.path.exists(out) else os.path.join(work, f"style-{number}-1.png")
            shutil.copyfile(first, os.path.join(gallery, f"style-{number}.png"))
    keep = {f"style-{number}.png" for number, _ in styles}
    for name in os.listdir(gallery):
        if name.startswith("style-") and name.endswith(".png") and name not in keep:
            os.remove(os.path.join(gallery, name))
    rows = "".join(f"| {number} | {name} | ![Style {number}, {name}](gallery/style-{number}.png) |\n"
                   for number, name in styles)
    with open(os.path.join(docs, "gallery.md"), "w", encoding="utf-8") as page:
        page.write(f"""# The page styles

A page of each style that `zentrik --help` lists, for {DATE}, printed by the
program itself at {DPI} dots per inch on letter paper with the default
settings. `./build.sh gallery` makes the pictures and this page again.

| Style | Name | Page |
|---|---|---|
{rows}""")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_gallery.py ZENTRIK DOCS_DIR")
    main(sys.argv[1], sys.argv[2])
