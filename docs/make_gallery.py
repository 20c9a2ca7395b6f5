#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the gallery of page styles: every style that `zentrik --help`
lists, printed by the program itself as a print job prints it (a PDF,
docs/gallery/style-N.pdf, and the same page as a PNG at the print's 300
dots per inch), shown by two pictures cut from that page: a small one of
the whole page (style-N.png) and the page's top left quarter at a size
where its text reads (style-N-detail.png); and docs/gallery.md, the page
that shows them; and the screenshots the AppStream metadata names
(docs/screenshots/):
window.png, the window on DATE as zentrik opens it on an X server of its
own (Xvfb, taken with ImageMagick's import), and page.png, a page that
`zentrik --print-to` prints.

Usage: make_gallery.py ZENTRIK DOCS_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

DATE = "7/26/1995"
PRINT_DPI = 300   # what a print job and --print-to draw at
THUMB_DPI = 50    # the small picture: a letter page is 425 x 550 pixels
DETAIL_DPI = 150  # the detail: 5-point type is 10 pixels high
# The screenshots are seen larger, in a software centre: the window at the
# pixel ratio of a high-density screen (640 x 762 pixels), the page of nine
# days with their glyphs and oracles at 100 dots per inch (850 x 1100).
WINDOW_SCALE = "2"
PAGE_STYLE, PAGE_DPI = "100", "100"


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


class Display:
    """A private X server; the server picks a free display number."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            number = pipe.readline().decode().strip()
        if not number:
            self.server.wait(timeout=10)
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)


def settled_window(zentrik, env, work, timeout=30):
    """The window's picture as PNG bytes once it stops changing: zentrik's
    one visible window, taken twice alike 0.4 s apart."""
    with open(os.path.join(work, "window.err"), "w+b") as errors:
        window = subprocess.Popen([zentrik, DATE], env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=errors)
        try:
            deadline = time.time() + timeout
            ids = []
            while not ids and time.time() < deadline and window.poll() is None:
                time.sleep(0.1)
                ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(window.pid)],
                                     env=env, capture_output=True, text=True).stdout.split()
            last = None
            while ids and time.time() < deadline:
                # -strip: no dates in the file, so the same window is the same bytes.
                shot = subprocess.run(["import", "-window", ids[-1], "-strip", "png:-"], env=env,
                                      capture_output=True, check=True, timeout=30).stdout
                if shot == last:
                    return shot
                last = shot
                time.sleep(0.4)
        finally:
            window.terminate()
            window.wait(timeout=10)
        errors.seek(0)
        said = errors.read().decode(errors="replace")
    raise RuntimeError(("the window did not stop changing" if ids else "zentrik opened no window")
                       + (": " + said if said else ""))


def write_replacing(path, data):
    """Writes data to path through a file beside it, so that a failed write
    leaves the old file whole."""
    temporary = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".new")
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def screenshots(zentrik, docs, work, env):
    """docs/screenshots/page.png, then window.png (module comment above)."""
    folder = os.path.join(docs, "screenshots")
    os.makedirs(folder, exist_ok=True)
    printed = os.path.join(work, "printed.png")
    subprocess.run([zentrik, "--print-to", printed, "--style", PAGE_STYLE, "--dpi",
                    str(PRINT_DPI), "--copies", "1", DATE], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    page = os.path.join(work, "page.png")
    subprocess.run(["convert", printed, "-resize", f"{100 * int(PAGE_DPI) / PRINT_DPI:.4f}%",
                    "-strip", "png:" + page], check=True)
    with open(page, "rb") as f:
        write_replacing(os.path.join(folder, "page.png"), f.read())

    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    display = Display()
    try:
        window_env = dict(env, DISPLAY=display.name, XDG_RUNTIME_DIR=runtime,
                          QT_SCALE_FACTOR=WINDOW_SCALE, LC_ALL="C.UTF-8")
        window_env.pop("QT_QPA_PLATFORM", None)
        write_replacing(os.path.join(folder, "window.png"), settled_window(zentrik, window_env, work))
    finally:
        display.close()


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
            printed = [zentrik, "--style", str(number), "--copies", "1", DATE]
            pdf = os.path.join(work, f"style-{number}.pdf")
            subprocess.run([zentrik, "--print-to", pdf] + printed[1:], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            shutil.copyfile(pdf, os.path.join(gallery, f"style-{number}.pdf"))
            out = os.path.join(work, f"style-{number}.png")
            subprocess.run([zentrik, "--print-to", out, "--dpi", str(PRINT_DPI)] + printed[1:],
                           env=env, check=True, stdout=subprocess.DEVNULL)
            # A style of several pages is shown by its first.
            first = out if os.path.exists(out) else os.path.join(work, f"style-{number}-1.png")
            # Both pictures are cut from the page as printed, so they break
            # their lines where the print does.
            thumb = os.path.join(work, f"thumb-{number}.png")
            subprocess.run(["convert", first, "-resize", f"{100 * THUMB_DPI / PRINT_DPI:.4f}%",
                            "-strip", "png:" + thumb], check=True)
            detail = os.path.join(work, f"detail-{number}.png")
            subprocess.run(["convert", first, "-resize", f"{100 * DETAIL_DPI / PRINT_DPI:.4f}%",
                            "-gravity", "NorthWest", "-crop", "50%x50%+0+0", "+repage",
                            "-strip", "png:" + detail], check=True)
            shutil.copyfile(thumb, os.path.join(gallery, f"style-{number}.png"))
            shutil.copyfile(detail, os.path.join(gallery, f"style-{number}-detail.png"))
        screenshots(zentrik, docs, work, env)
    keep = {f"style-{number}{kind}" for number, _ in styles
            for kind in (".png", "-detail.png", ".pdf")}
    for name in os.listdir(gallery):
        if name.startswith("style-") and name.endswith((".png", ".pdf")) and name not in keep:
            os.remove(os.path.join(gallery, name))
    rows = "".join(f"| {number} | {name} | ![Style {number}, {name}](gallery/style-{number}.png) "
                   f"| ![Style {number}, the top left quarter](gallery/style-{number}-detail.png) "
                   f"| [PDF](gallery/style-{number}.pdf) |\n"
                   for number, name in styles)
    with open(os.path.join(docs, "gallery.md"), "w", encoding="utf-8") as page:
        page.write(f"""# The page styles

A page of each style that `zentrik --help` lists, for {DATE}, printed by the
program itself on letter paper with the default settings, as a print job
prints it: the PDF, and the page drawn at {PRINT_DPI} dots per inch, shown
whole at {THUMB_DPI} dots per inch and its top left quarter at {DETAIL_DPI},
where its text reads. `./build.sh gallery` makes the pictures and this page
again.

| Style | Name | Page | Top left quarter | File |
|---|---|---|---|---|
{rows}""")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_gallery.py ZENTRIK DOCS_DIR")
    main(sys.argv[1], sys.argv[2])
