#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the real programs write, as a manifest: one line per group,
"KEY SHA256 ITEMS BYTES" (the digest of the group's bytes, how many pages,
days or runs it holds, how many bytes were hashed), as golden_capture makes
for the in-process outputs.

Groups:
  files/pdf/styleN/PAPER/ORIENTATION/COLOUR  zentrik --list --print-to x.pdf of
      four dates: the text with its positions (pdftotext -bbox, less the
      creation date and the producer's version) and the pages' pixels at
      24 dpi (pdftoppm)
  files/png/styleN/PAPER/ORIENTATION/COLOUR  the same four pages as PNG images
      at 100 dpi: their decoded RGBA pixels and sizes (not the PNG bytes,
      which depend on the encoder)
  files/ics/1900-2999                        zentrik --ics - of every day
      1900 to 2999, SOURCE_DATE_EPOCH fixed
  files/console/LOCALE                       zentrik-console and zentrik
      without a display on sample dates and bad input: output, errors, status
  files/help                                 --help of both programs

  capture_files.py ZENTRIK CONSOLE --print [PREFIX]
  capture_files.py ZENTRIK CONSOLE --check BASELINE PREFIX
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

STYLES = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101]
PAPERS = ["letter", "a4"]
ORIENTATIONS = ["portrait", "landscape"]
COLOURS = ["colour", "black-and-white"]
# (A date with a part missing or zero takes today's, so none is here.)
# Four start dates over a 13-moon year: its first day, a day in its middle,
# 29 February, and its free day.
DATES = ["7/26/1995", "11/2/1995", "2/29/1996", "7/25/1996"]
CONSOLE_DATES = (
    [f"{m}/1/1995" for m in range(1, 13)]
    + [f"{m}/15/1996" for m in range(1, 13)]
    + ["1/1/1900", "2/28/1900", "3/1/1900", "2/29/2000", "7/25/2012", "7/26/2012",
       "12/31/1999", "12/31/2999", "7.26.95", "07-26-95", "1/32/1995", "2/30/1995",
       "13/1/1995", "12/31/99"]
)


class Group:
    def __init__(self):
        self.hash = hashlib.sha256()
        self.items = 0
        self.bytes = 0

    def add(self, data):
        self.hash.update(data)
        self.bytes += len(data)

    def line(self, key):
        return f"{key} {self.hash.hexdigest()} {self.items} {self.bytes}"


def base_env(home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
           "XDG_CONFIG_HOME": os.path.join(home, "config"), "LC_ALL": "C",
           "QT_QPA_PLATFORM": "offscreen", "TZ": "UTC"}
    return env


def run(argv, env, cwd):
    return subprocess.run(argv, env=env, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)


def checked(argv, env, cwd):
    result = run(argv, env, cwd)
    if result.returncode != 0:
        sys.exit(f"capture_files: {' '.join(argv)} failed ({result.returncode}): "
                 f"{result.stderr.decode(errors='replace')}")
    return result


def page_options(style, paper, orientation, colour):
    options = ["--style", str(style), "--paper", paper,
               "--color" if colour == "colour" else "--black-and-white"]
    if orientation == "landscape":
        options.append("--landscape")
    return options


def numbered(directory, prefix, suffix):
    """The files prefix-N.suffix in directory, in page order."""
    pattern = re.compile(re.escape(prefix) + r"-(\d+)" + re.escape(suffix) + "$")
    found = [(int(m.group(1)), name) for name in os.listdir(directory)
             if (m := pattern.match(name))]
    return [os.path.join(directory, name) for _, name in sorted(found)]


def pdf_group(zentrik, work, env, options):
    group = Group()
    checked([zentrik, "--list", "dates.lst", "--print-to", "pages.pdf"] + options, env, work)
    text = checked(["pdftotext", "-bbox", "pages.pdf", "-"], env, work).stdout
    text = re.sub(rb'<meta name="(CreationDate|Producer)"[^>]*>\n?', b"", text)
    group.add(text)
    checked(["pdftoppm", "-r", "24", "pages.pdf", "page"], env, work)
    pictures = numbered(work, "page", ".ppm")
    for picture in pictures:
        with open(picture, "rb") as f:
            group.add(f.read())
        os.remove(picture)
    group.items = len(pictures)
    os.remove(os.path.join(work, "pages.pdf"))
    return group


def png_group(zentrik, work, env, options):
    group = Group()
    checked([zentrik, "--list", "dates.lst", "--print-to", "page.png", "--dpi", "100"] + options,
            env, work)
    pictures = numbered(work, "page", ".png")
    for picture in pictures:
        size = checked(["identify", "-format", "%w %h\n", picture], env, work).stdout
        pixels = checked(["convert", picture, "-depth", "8", "rgba:-"], env, work).stdout
        group.add(size)
        group.add(pixels)
        os.remove(picture)
    group.items = len(pictures)
    return group


def ics_group(zentrik, work, env):
    group = Group()
    env = dict(env, SOURCE_DATE_EPOCH="1700000000")
    out = checked([zentrik, "--ics", "-", "--to", "12/31/2999", "1/1/1900"], env, work).stdout
    group.add(out)
    group.items = out.count(b"BEGIN:VEVENT")
    return group


def console_group(zentrik, console, work, env, locale):
    group = Group()
    env = dict(env, LC_ALL=locale)
    no_display = {k: v for k, v in env.items() if k != "QT_QPA_PLATFORM"}
    for date in CONSOLE_DATES:
        for program, program_env in ((console, env), (zentrik, no_display)):
            result = run([program, date], program_env, work)
            group.add(f"{os.path.basename(program)} {date}: {result.returncode}\n".encode())
            group.add(result.stdout)
            group.add(result.stderr)
            group.items += 1
    return group


def help_group(zentrik, console, work, env):
    group = Group()
    for program in (zentrik, console):
        result = run([program, "--help"], env, work)
        group.add(f"{result.returncode}\n".encode() + result.stdout + result.stderr)
        group.items += 1
    return group


def groups(zentrik, console):
    """(key, function of (work directory, environment) giving a Group)."""
    found = []
    for style in STYLES:
        for paper in PAPERS:
            for orientation in ORIENTATIONS:
                for colour in COLOURS:
                    tail = f"style{style}/{paper}/{orientation}/{colour}"
                    options = page_options(style, paper, orientation, colour)
                    found.append((f"files/pdf/{tail}",
                                  lambda w, e, o=options: pdf_group(zentrik, w, e, o)))
                    found.append((f"files/png/{tail}",
                                  lambda w, e, o=options: png_group(zentrik, w, e, o)))
    found.append(("files/ics/1900-2999", lambda w, e: ics_group(zentrik, w, e)))
    for locale in ("C", "C.UTF-8"):
        found.append((f"files/console/{locale}",
                      lambda w, e, l=locale: console_group(zentrik, console, w, e, l)))
    found.append(("files/help", lambda w, e: help_group(zentrik, console, w, e)))
    return found


def capture(zentrik, console, prefix):
    lines = []
    with tempfile.TemporaryDirectory(prefix="zentrik-golden-") as home:
        work = os.path.join(home, "work")
        os.makedirs(work)
        os.makedirs(os.path.join(home, "config"))
        with open(os.path.join(work, "dates.lst"), "w") as f:
            f.write("".join(date + "\n" for date in DATES))
        env = base_env(home)
        for key, make in groups(zentrik, console):
            if key.startswith(prefix):
                lines.append(make(work, env).line(key))
    return lines


def check(zentrik, console, baseline_path, prefix):
    with open(baseline_path) as f:
        baseline = {line.split(" ", 1)[0]: line.rstrip("\n") for line in f
                    if line.strip() and line.startswith(prefix)}
    differ = items = size = 0
    lines = capture(zentrik, console, prefix)
    for line in lines:
        key, _, count, hashed = line.split(" ")
        items += int(count)
        size += int(hashed)
        was = baseline.pop(key, None)
        if was is None:
            print(f"NEW   {line} (not in the baseline)")
            differ += 1
        elif was != line:
            print(f"DIFFERS {line}\n   was {was}")
            differ += 1
    for line in baseline.values():
        print(f"GONE  {line} (in the baseline, no longer made)")
        differ += 1
    print(f"{prefix}: {len(lines)} groups, {items} pages or runs, {size} bytes compared; "
          f"{differ} differ")
    if differ:
        print("tests/golden/update.sh records a deliberate change.")
    return 0 if differ == 0 and lines else 1


def main(argv):
    argv = argv[:1] + [os.path.abspath(a) for a in argv[1:3]] + argv[3:]
    if len(argv) >= 4 and argv[3] == "--print" and len(argv) <= 5:
        for line in capture(argv[1], argv[2], argv[4] if len(argv) == 5 else ""):
            print(line)
        return 0
    if len(argv) == 6 and argv[3] == "--check":
        return check(argv[1], argv[2], argv[4], argv[5])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
