#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""File > Print Preview in the real window on a private X server, with a
CUPS server of the test's own (zentrik_test_cups_server): the preview
opens from the File menu by its access key, PageDown and PageUp turn its
pages, Escape closes it without printing, and its Print button prints the
pages it showed; the page it shows is the one the job prints, colour or
black and white; the session's end while it is open ends the program as
it ends it otherwise.

Usage: xvfb_preview_test.py ZENTRIK_EXE CUPS_SERVER_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the preview's pictures are written there.
"""
import os
import signal
import sys
import time
import unittest

import xvfb_print_test
import xvfb_support
from xvfb_print_test import CupsServer, pdf_info
from xvfb_support import TITLE, WindowTestCase

PREVIEW = "Print Preview"


def saturated(rgb):
    """How many pixels of raw RGB bytes have a colour rather than a grey."""
    count = 0
    for i in range(0, len(rgb) - 2, 3):
        r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
        if max(r, g, b) - min(r, g, b) > 96:
            count += 1
    return count


class PreviewFromTheWindow(WindowTestCase):
    def serve(self):
        server = CupsServer("Office")
        self.addCleanup(server.close)
        return server

    def open_preview(self, w):
        """File > Print Preview by its access keys; the preview's window once
        its page is drawn."""
        self.key(w, "alt+f")
        time.sleep(0.3)
        self.x("xdotool", "key", "v")
        preview = self.find_window(PREVIEW)
        self.settle(preview)
        return preview

    def gone(self, name):
        return not self.x("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name,
                          check=False).strip()

    def test_pages_turn_escape_closes_and_print_prints_them(self):
        server = self.serve()
        self.write_settings("[Printing]\nCopies=3\n")
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)

        preview = self.open_preview(w)
        first = self.pixels(preview)[0]
        self.shot(preview, "preview-page-1")
        # PageUp on the first page stays there; PageDown shows the second of
        # the three copies (its label changes), PageUp the first again.
        self.key(preview, "Prior")
        self.assertEqual(self.settle(preview), first)
        self.key(preview, "Next")
        second = self.settle(preview)
        self.assertNotEqual(second, first)
        self.shot(preview, "preview-page-2")
        self.key(preview, "Next", "Next")  # past the last: stays on the third
        third = self.settle(preview)
        self.assertNotEqual(third, second)
        self.key(preview, "Next")
        self.assertEqual(self.settle(preview), third)
        self.key(preview, "Prior", "Prior")
        self.assertEqual(self.settle(preview), first)
        # Escape closes it and prints nothing; the window takes keys again.
        self.key(preview, "Escape")
        self.wait_for(lambda: self.gone(PREVIEW), what="the preview to close")
        time.sleep(0.5)
        self.assertEqual(server.jobs("all"), [])
        self.assertIsNone(p.poll())

        # Its Print button (Alt+P) prints the three pages as one job.
        preview = self.open_preview(w)
        self.key(preview, "alt+p")
        self.wait_for(lambda: self.gone(PREVIEW), what="the preview to close")
        jobs = self.wait_for(lambda: server.jobs("completed"), what="a completed job")
        self.assertEqual(len(jobs), 1)
        info = pdf_info(server.document(jobs[0]))
        self.assertEqual(info.get("Title"), "Zentrik Calendar")
        self.assertEqual(info.get("Pages"), "3")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_the_sessions_end_while_the_preview_is_open_ends_the_program(self):
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "alt+v")  # View > Advanced, to be saved
        self.key(w, "a")
        self.settle(w)
        self.open_preview(w)
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(p), 0)
        self.assertIn("PaintSelect=2", self.settings())
        self.assertEqual(p.stderr.read(), b"")

    def test_the_page_shown_is_in_colour_or_black_and_white(self):
        # The Tzolk'in chart's glyphs are filled with the print colours, or
        # white with Color off; the dialog around the page is grey.
        counts = {}
        for color in (1, 0):
            self.write_settings("[Printing]\nPrintFormat=7\nColor=%d\n[Options]\nExtended=1\n" % color)
            p = self.start("7/26/1995")
            w = self.find_window(TITLE)
            self.settle(w)
            preview = self.open_preview(w)
            self.shot(preview, "preview-tzolkin-%s" % ("color" if color else "black-and-white"))
            counts[color] = saturated(self.pixels(preview)[0])
            self.key(preview, "Escape")
            self.wait_for(lambda: self.gone(PREVIEW), what="the preview to close")
            self.key(w, "Escape")
            self.assertEqual(self.wait_exit(p), 0)
        self.assertGreater(counts[1], 2000, counts)
        self.assertLess(counts[0], 200, counts)


if __name__ == "__main__":
    os.environ.pop("LPDEST", None)
    os.environ.pop("PRINTER", None)
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    xvfb_print_test.SERVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
