#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The README as a new user meets it: rendered by a real Markdown renderer
(cmark) with every heading a heading, and its command examples run against
the built programs, each checked for what its comment says it does.

Every command in a ```sh block is either run here (in a temporary folder
whose build/ is the build tree, with a home and settings of its own, and a
CUPS server of the test's own for printing) or named in NOT_RUN with the
reason; a new example that is neither fails, so none can drift unseen.

Usage: readme_test.py BUILD_DIR [unittest arguments]
"""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
README = os.path.join(SOURCE, "README.md")
sys.path.insert(0, os.path.join(SOURCE, "tests", "window"))
sys.path.insert(0, os.path.join(SOURCE, "docs"))
import make_gallery  # noqa: E402
import xvfb_print_test  # noqa: E402

BUILD = None

FENCE = re.compile(r"^( {0,3}|  (?:- )?)(`{3,}|~{3,})\s*(\S*)")


def code_blocks(text):
    """The fenced code blocks as (info, lines, first line number); an opening
    fence without its closing one is an error (the renderer would run the
    block to the end of the file)."""
    blocks, lines, i = [], text.splitlines(), 0
    while i < len(lines):
        m = re.match(r"^(\s*)(`{3,}|~{3,})\s*(\S*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        indent, fence, info = m.groups()
        for j in range(i + 1, len(lines)):
            if lines[j].strip() == fence:
                body = [line[len(indent):] if line.startswith(indent) else line.lstrip()
                        for line in lines[i + 1:j]]
                blocks.append((info, body, i + 1))
                i = j + 1
                break
        else:
            raise AssertionError(f"README.md:{i + 1}: the code fence {fence} is never closed")
    return blocks


def commands():
    """Every command of the ```sh blocks as (command, comment), a here-document
    joined to the command that reads it."""
    with open(README, encoding="utf-8") as f:
        blocks = code_blocks(f.read())
    found = []
    for info, body, _ in blocks:
        if info != "sh":
            continue
        k = 0
        while k < len(body):
            line = body[k]
            k += 1
            if not line.strip():
                continue
            m = re.match(r"^(.*?\S)(?:\s+#\s+(.*))?$", line)
            command, comment = m.group(1), m.group(2) or ""
            here = re.search(r"<<'(\w+)'$", command)
            if here:
                end = body.index(here.group(1), k)
                command = "\n".join([command, *body[k:end], here.group(1)])
                k = end + 1
            found.append((command, comment))
    return found


# Examples not run here, and why; each matched from the start of the command.
NOT_RUN = [
    (r"\./build\.sh (run|test|build|package|asan|bench|fuzz|gallery)\b",
     "installs packages and builds in the source tree; the suite is what `./build.sh test` runs"),
    (r"sudo apt (install|remove) ", "installs on the machine; tests/packaging builds and checks the package"),
    (r"#", "a comment line of its own, not a command"),
    (r"(zentrik-console --(json|format) |PS1=|notify-send )",
     "the scripts' examples: tests/day_output_test.py (DayOutput.Readme) runs each, the"
     " notification on a private bus, and checks it against the report"),
]


def pdf_info(path):
    return xvfb_print_test.pdf_info(path)


def pdf_text(path, page=None):
    pages = ["-f", str(page), "-l", str(page)] if page else []
    return subprocess.run(["pdftotext", *pages, path, "-"], capture_output=True, text=True,
                          check=True, timeout=60).stdout


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class Examples(unittest.TestCase):
    """Runs the README's examples in order in one folder, as a user would."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="zentrik-readme-")
        os.symlink(os.path.abspath(BUILD), os.path.join(cls.work, "build"))
        os.symlink(os.path.join(SOURCE, "build.sh"), os.path.join(cls.work, "build.sh"))
        cls.server = xvfb_print_test.CupsServer("Office")
        cls.env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LPDEST", "PRINTER")}
        cls.env.update(HOME=cls.work, XDG_CONFIG_HOME=os.path.join(cls.work, "config"),
                       LC_ALL="C.UTF-8", CUPS_SERVER=cls.server.socket)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        shutil.rmtree(cls.work, True)

    def path(self, name):
        return os.path.join(self.work, name)

    def run_example(self, command):
        return subprocess.run(["bash", "-euc", command], cwd=self.work, env=self.env,
                              capture_output=True, text=True, timeout=120)

    # --- what each example that runs here must do, by its command ---

    def check_build_help(self, r):
        used = {m.group(1) for c, _ in commands() for m in [re.match(r"\./build\.sh (\w+)", c)] if m}
        for name in used:
            self.assertRegex(r.stdout, rf"(?m)^  {name}\b", f"./build.sh --help lacks {name}")

    def check_console(self, r):
        self.assertIn("26 julio 1995", r.stdout)
        self.assertIn("Hechicero Electrico Blanco", r.stdout)
        self.assertRegex(r.stdout, r"Kin\s*:\s*94\b")

    def check_page_pdf(self, r):
        info = pdf_info(self.path("page.pdf"))
        self.assertEqual(info["Pages"], "1")
        self.assertIn("612 x 792 pts (letter)", info["Page size"])
        self.assertIn("26 julio 1995", pdf_text(self.path("page.pdf")))

    def check_week_png(self, r):
        self.assertEqual(png_size(self.path("week.png")), (2550, 3300))

    def check_week_svg(self, r):
        # A letter page in points that librsvg reads, with the week's title.
        with open(self.path("week.svg"), encoding="utf-8") as f:
            self.assertRegex(f.read(2000), r'<svg[^>]* width="612pt" height="792pt"')
        png = self.path("week-svg.png")
        subprocess.run(["rsvg-convert", "-o", png, self.path("week.svg")], check=True, timeout=60)
        self.assertEqual(png_size(png), (816, 1056))

    def check_print(self, r):
        jobs = []
        for _ in range(100):
            jobs = self.server.jobs("completed")
            if jobs:
                break
            subprocess.run(["sleep", "0.1"])
        self.assertEqual(len(jobs), 1, "one job on the default printer")
        document = self.server.document(jobs[0])
        self.assertEqual(pdf_info(document)["Pages"], "2")
        self.assertEqual(pdf_text(document).count("The Wavespells of the Tzolk'in"), 2)

    def check_list(self, r):
        self.assertIn("4 lines: 2 notes, 2 print jobs, 0 failed", r.stdout + r.stderr)
        pdf = self.path("dates.pdf")
        self.assertEqual(pdf_info(pdf)["Pages"], "2")
        first, second = pdf_text(pdf, 1), pdf_text(pdf, 2)
        self.assertIn("Semana del 26 de julio 1995", first)
        self.assertIn("Dia 1", first)
        self.assertIn("Cumpleaños", first)
        self.assertIn("Semana del 2 de augosto 1995", second)  # the month table's own spelling

    def check_ics(self, r):
        with open(self.path("zentrik-2027.ics"), encoding="utf-8") as f:
            text = f.read()
        days = re.findall(r"DTSTART;VALUE=DATE:(\d{8})", text)
        self.assertEqual(len(days), 365)
        self.assertEqual((days[0], days[-1]), ("20270101", "20271231"))

    def check_install(self, r):
        installed = self.path(".local/bin/zentrik-console")
        v = subprocess.run([installed, "--version"], capture_output=True, text=True, timeout=30)
        self.assertEqual(v.returncode, 0)
        self.assertTrue(os.path.isfile(self.path(".local/share/man/man1/zentrik.1.gz")))

    def check_uninstall(self, r):
        left = [os.path.join(d, f) for d, _, files in os.walk(self.path(".local")) for f in files]
        self.assertEqual(left, [])

    RUN = [
        (r"\./build\.sh --help", check_build_help),
        (r"build/zentrik-console 7/26/1995$", check_console),
        (r"build/zentrik --print-to page\.pdf ", check_page_pdf),
        (r"build/zentrik --print-to week\.png ", check_week_png),
        (r"build/zentrik --print-to week\.svg ", check_week_svg),
        (r"build/zentrik --print --style 10 --copies 2 ", check_print),
        (r"cat > dates\.lst <<", check_list),
        (r"build/zentrik --ics zentrik-2027\.ics ", check_ics),
        (r"cmake --install build --prefix ~/\.local$", check_install),
        (r"xargs rm -f < build/install_manifest\.txt$", check_uninstall),
    ]

    def test_every_example_does_what_the_readme_says(self):
        found = commands()
        self.assertTrue(found)
        # A list example and the one that prints it run as one.
        joined, k = [], 0
        while k < len(found):
            command, comment = found[k]
            if command.startswith("cat > ") and k + 1 < len(found):
                command, comment = command + "\n" + found[k + 1][0], found[k + 1][1]
                k += 1
            joined.append((command, comment))
            k += 1
        for command, comment in joined:
            first = command.splitlines()[0]
            with self.subTest(command=first):
                if any(re.match(p, first) for p, _ in NOT_RUN):
                    continue
                checks = [check for p, check in self.RUN if re.match(p, first)]
                self.assertEqual(len(checks), 1, f"README example the test does not know: {first}")
                self.assertTrue(comment, f"{first}: say what it does")
                r = self.run_example(command)
                self.assertEqual(r.returncode, 0, f"{first}\n{r.stdout}\n{r.stderr}")
                checks[0](self, r)

    def test_the_settings_example_loads_without_a_warning(self):
        with open(README, encoding="utf-8") as f:
            ini = [body for info, body, _ in code_blocks(f.read()) if info == "ini"]
        self.assertEqual(len(ini), 1)
        config = tempfile.mkdtemp(dir=self.work)
        os.makedirs(os.path.join(config, "zentrik"))
        with open(os.path.join(config, "zentrik", "zentrik.ini"), "w") as f:
            f.write("\n".join(ini[0]) + "\n")
        r = subprocess.run([os.path.join(BUILD, "zentrik"), "--print-to", self.path("ini.pdf"),
                            "7/26/1995"], env=dict(self.env, XDG_CONFIG_HOME=config),
                           capture_output=True, text=True, timeout=60)
        self.assertEqual((r.returncode, r.stderr), (0, ""))


class Render(unittest.TestCase):
    """The README through cmark, the renderer of CommonMark."""

    @classmethod
    def setUpClass(cls):
        with open(README, encoding="utf-8") as f:
            cls.text = f.read()
        cls.html = subprocess.run(["cmark", README], capture_output=True, text=True,
                                  check=True, timeout=30).stdout

    def test_every_fence_closes_and_no_block_swallows_a_heading(self):
        inside = set()
        for _, body, first in code_blocks(self.text):
            inside.update(range(first, first + len(body) + 2))
        headings = [re.sub(r"^#+\s*", "", line).strip()
                    for n, line in enumerate(self.text.splitlines(), 1)
                    if re.match(r"#{1,6} ", line) and n not in inside]
        rendered = [html.unescape(re.sub(r"<[^>]+>", "", h))
                    for h in re.findall(r"<h[1-6]>(.*?)</h[1-6]>", self.html)]
        self.assertEqual(rendered, headings)
        self.assertIn("Where things are", rendered)

    def test_no_command_stands_outside_a_code_block(self):
        stray = re.findall(r"<p>\s*((?:\./build\.sh|build/zentrik|sudo |cmake )[^<]*)", self.html)
        self.assertEqual(stray, [])

    def test_no_sentence_is_said_twice(self):
        prose = re.sub(r"<pre>.*?</pre>", "", self.html, flags=re.S)
        prose = html.unescape(re.sub(r"<[^>]+>", " ", prose))
        sentences = [" ".join(s.split()) for s in re.split(r"(?<=[.!?])\s", prose)]
        seen, twice = set(), []
        for s in sentences:
            if len(s) > 40 and s in seen:
                twice.append(s)
            seen.add(s)
        self.assertEqual(twice, [])


def file_bytes(path):
    """The file's bytes; None when there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def undated(data):
    """data with a PDF's creation date left out: the same page printed at
    another time is the same page."""
    if data is None or not data.startswith(b"%PDF-"):
        return data
    return re.sub(rb"/CreationDate \(D:[0-9Z+\-']*\)", b"/CreationDate ()", data)


class Gallery(unittest.TestCase):
    """docs/gallery.md shows a picture of every page style --help lists."""

    def styles_of_the_completion(self):
        # The bash completion's reading of --help, made by the build.
        with open(os.path.join(BUILD, "packaging", "completion", "zentrik")) as f:
            m = re.search(r"--style\)\s*\n\s*COMPREPLY=\(\$\(compgen -W \"([^\"]*)\"", f.read())
        return sorted(int(n) for n in m.group(1).split())

    def test_every_style_has_its_picture(self):
        help_text = subprocess.run([os.path.join(BUILD, "zentrik"), "--help"], capture_output=True,
                                   text=True, check=True, timeout=30).stdout
        styles = [n for n, _ in make_gallery.style_table(help_text)]
        self.assertEqual(styles, self.styles_of_the_completion())
        with open(os.path.join(SOURCE, "docs", "gallery.md"), encoding="utf-8") as f:
            page = f.read()
        shown = sorted(int(n) for n in re.findall(r"\]\(gallery/style-(\d+)\.png\)", page))
        self.assertEqual(shown, styles, "docs/gallery.md: run ./build.sh gallery")
        pictures = sorted(int(m.group(1)) for name in os.listdir(os.path.join(SOURCE, "docs", "gallery"))
                          for m in [re.fullmatch(r"style-(\d+)\.png", name)] if m)
        self.assertEqual(pictures, styles, "docs/gallery/: run ./build.sh gallery")
        for n in styles:
            width, height = png_size(os.path.join(SOURCE, "docs", "gallery", f"style-{n}.png"))
            self.assertLessEqual(max(width, height), 600, f"style-{n}.png is no small picture")
            # Beside it a picture where the page's text reads, and the PDF.
            self.assertIn(f"](gallery/style-{n}-detail.png)", page)
            self.assertIn(f"](gallery/style-{n}.pdf)", page)
            width, height = png_size(os.path.join(SOURCE, "docs", "gallery",
                                                  f"style-{n}-detail.png"))
            self.assertGreaterEqual(min(width, height), 600, f"style-{n}-detail.png is too small")
            with open(os.path.join(SOURCE, "docs", "gallery", f"style-{n}.pdf"), "rb") as f:
                self.assertEqual(f.read(5), b"%PDF-")

    def test_every_picture_is_what_the_program_draws_now(self):
        # A change to a page or to the window leaves its picture behind
        # unless the gallery is made again; made twice, the pictures are the
        # same bytes. The screenshots are those the AppStream metadata names.
        with tempfile.TemporaryDirectory(prefix="zentrik-gallery-test-") as docs:
            make_gallery.main(os.path.join(BUILD, "zentrik"), docs)
            pictures = [os.path.join(folder, name) for folder in ("gallery", "screenshots")
                        for name in sorted(os.listdir(os.path.join(docs, folder)))]
            self.assertLessEqual({"screenshots/window.png", "screenshots/page.png"}, set(pictures))
            stale = [name for name in pictures
                     if undated(file_bytes(os.path.join(docs, name)))
                     != undated(file_bytes(os.path.join(SOURCE, "docs", name)))]
            with open(os.path.join(docs, "gallery.md"), encoding="utf-8") as made, \
                    open(os.path.join(SOURCE, "docs", "gallery.md"), encoding="utf-8") as kept:
                if made.read() != kept.read():
                    stale.append("gallery.md")
        self.assertEqual(stale, [], "docs/: run ./build.sh gallery")

    def test_the_readme_links_the_gallery(self):
        with open(README, encoding="utf-8") as f:
            self.assertIn("](docs/gallery.md)", f.read())


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    xvfb_print_test.SERVER = os.path.join(BUILD, "tests", "zentrik_test_cups_server")
    unittest.main()
