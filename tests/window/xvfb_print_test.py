#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""File > Print in the real window on a private X server, on a CUPS server
of the test's own (zentrik_test_cups_server): the job (a cairo PDF), the abort dialog and
its Cancel during a long job, the system print dialog where there is no
default printer, and a print server that takes connections and answers
nothing (stopped with SIGSTOP): the window's wait, its message and the
session's end during it.

Usage: xvfb_print_test.py ZENTRIK_EXE CUPS_SERVER_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the dialogs' pictures are written there.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import time
import unittest

import xvfb_support
from xvfb_support import TITLE, WindowTestCase

SERVER = None


class CupsServer:
    """The tests' CUPS server with the queues given (the first the default)."""

    def __init__(self, *queues):
        self.process = subprocess.Popen([SERVER, *queues], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.socket = self.process.stdout.readline().strip()
        if not self.socket:
            raise RuntimeError("no CUPS server: " + self.process.stderr.read())
        self.spool = os.path.join(os.path.dirname(self.socket), "spool")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)
        self.process.stdout.close()
        self.process.stderr.close()

    def jobs(self, which="all"):
        """The ids of the server's jobs: all, "completed" (every finished one,
        cancelled ones too) or "not-completed"."""
        r = subprocess.run(["lpstat", "-W", which, "-o"], env=dict(os.environ, CUPS_SERVER=self.socket),
                           capture_output=True, text=True, timeout=30)
        return [line.split()[0] for line in r.stdout.splitlines() if line.strip()]

    def cupsd(self):
        """The process id of the server's cupsd."""
        out = subprocess.run(["pgrep", "-P", str(self.process.pid), "-x", "cupsd"],
                             capture_output=True, text=True).stdout.split()
        return int(out[0])

    def document(self, job):
        number = int(job.rsplit("-", 1)[1])
        return os.path.join(self.spool, "d%05d-001" % number)


def text_clearance(path):
    """The least distance, in points, from any word of the PDF's first page
    to the sheet's nearest edge (pdftotext -bbox)."""
    r = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", path, "-"],
                       capture_output=True, text=True, timeout=30)
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', r.stdout)
    width, height = float(page.group(1)), float(page.group(2))
    boxes = [tuple(map(float, m)) for m in re.findall(
        r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"', r.stdout)]
    return min(min(x0, y0, width - x1, height - y1) for x0, y0, x1, y1 in boxes)


def pdf_info(path):
    r = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=30)
    return dict(re.findall(r"^(\w[\w ]*):\s+(.*)$", r.stdout, re.M))


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Pointer:
    """The cursor the X server shows now (XFixes), as its picture's bytes."""

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xfixes = ctypes.CDLL("libXfixes.so.3")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display_name.encode())

    def picture(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        c = image.contents
        data = bytes(c.width) + bytes(c.height) + b"".join(
            (c.pixels[i] & 0xffffffff).to_bytes(4, "little") for i in range(c.width * c.height))
        self.x11.XFree(image)
        return data

    def close(self):
        self.x11.XCloseDisplay(self.display)


class PrintFromTheWindow(WindowTestCase):
    def serve(self, *queues):
        server = CupsServer(*queues)
        self.addCleanup(server.close)
        return server

    def print_from_the_window(self, server):
        """Starts the program on 7/26/1995 with server's printers, waits for
        its picture and chooses File > Print; the process and the window."""
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "alt+f")
        time.sleep(0.3)
        self.x("xdotool", "key", "p")
        return p, w

    def test_file_print_prints_the_normal_page_on_the_default_printer(self):
        server = self.serve("Office")
        p, w = self.print_from_the_window(server)
        jobs = self.wait_for(lambda: server.jobs("completed"), what="a completed job")
        self.assertEqual(len(jobs), 1)
        info = pdf_info(server.document(jobs[0]))
        self.assertEqual(info.get("Title"), "Zentrik Calendar")
        self.assertEqual(info.get("Pages"), "1")
        self.assertTrue(info.get("Producer", "").startswith("cairo"), info)
        # The window takes keys again: Escape ends the program.
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_the_window_program_links_qt_cairo_and_cups_and_prints(self):
        def libraries(p):
            with open("/proc/%d/maps" % p.pid) as maps:
                return {os.path.basename(line.split()[-1]) for line in maps if "/" in line}

        def has(names, prefix):
            return any(n.startswith(prefix) for n in names)

        server = self.serve("Office")
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)
        # zentrik started the window program in its place, in its process:
        # Qt for the window, cairo to draw and CUPS to print.
        self.assertEqual(os.path.basename(os.readlink("/proc/%d/exe" % p.pid)), "zentrik-window")
        shown = libraries(p)
        for prefix in ("libQt6Widgets.so", "libcairo.so", "libcups.so"):
            self.assertTrue(has(shown, prefix), prefix + " is not loaded with the window")
        self.key(w, "alt+f")
        time.sleep(0.3)
        self.x("xdotool", "key", "p")
        self.wait_for(lambda: server.jobs("completed"), what="a completed job")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_cancel_in_the_abort_dialog_stops_a_long_job(self):
        server = self.serve("Office")
        # The most copies of the wavespell chart, a job of many seconds.
        self.write_settings("[Printing]\nPrintFormat=10\nCopies=999\n[Options]\nExtended=1\n")
        p, w = self.print_from_the_window(server)
        options = self.find_window("Zentrik Print Options")
        time.sleep(0.3)
        self.key(options, "Return")
        dialog = self.find_window("Printing Zentrik Calendar")
        self.shot(dialog, "abort-dialog")
        time.sleep(0.3)
        self.key(dialog, "Escape")
        # The job stops before its document was sent: the window is back, and
        # the server never had a job of it, finished or not.
        self.wait_for(lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Printing Zentrik Calendar$"], env=self.env(),
            capture_output=True).stdout.strip(), what="the abort dialog to go")
        self.assertEqual(server.jobs("all"), [])
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_no_default_printer_opens_the_print_dialog_and_its_cancel_says_so(self):
        server = self.serve("--no-default", "Office")
        p, w = self.print_from_the_window(server)
        dialog = self.find_window("Print")
        time.sleep(0.5)
        self.shot(dialog, "print-dialog")
        self.key(dialog, "Escape")
        box = self.find_window("Zoroz Idizuzivur")
        self.shot(box, "cannot-open-printer")
        self.key(box, "Return")
        time.sleep(0.3)
        self.assertEqual(server.jobs(), [])
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_cancel_in_a_lists_print_dialog_ends_the_list_with_one_message(self):
        server = self.serve("--no-default", "Office")
        os.makedirs(os.path.join(self.config, "zentrik"), exist_ok=True)
        with open(os.path.join(self.config, "zentrik", "zentrik.lst"), "w") as f:
            f.write("+7/26/1995 Dia 1\n7/26/1995\n7/27/1995\n7/28/1995\n7/29/1995\n7/30/1995\n")
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "ctrl+Delete")
        dialog = self.find_window("Print")
        time.sleep(0.5)
        self.key(dialog, "Escape")
        box = self.find_window("Zoroz Idizuzivur")
        time.sleep(0.3)
        self.shot(box, "list-cancelled")
        self.key(box, "Return")
        # Nothing more: no print dialog for the next line, no other message.
        def shown(name):
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"],
                                  env=self.env(), capture_output=True, text=True).stdout.split()
        deadline = time.time() + 2
        while time.time() < deadline:
            self.assertEqual(shown("Print"), [])
            self.assertEqual(shown("Zoroz Idizuzivur"), [])
            time.sleep(0.1)
        self.assertEqual(server.jobs(), [])
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_the_print_dialogs_choice_is_printed(self):
        server = self.serve("--no-default", "Office")
        p, w = self.print_from_the_window(server)
        dialog = self.find_window("Print")
        time.sleep(0.5)
        self.key(dialog, "Return")  # Print, on the printer the dialog offers
        jobs = self.wait_for(lambda: server.jobs("completed"), what="a finished job")
        info = pdf_info(server.document(jobs[0]))
        self.assertEqual(info.get("Title"), "Zentrik Calendar")
        self.assertEqual(info.get("Pages"), "1")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_the_print_dialogs_pdf_file_is_written(self):
        server = self.serve("--no-default", "Office")
        p, w = self.print_from_the_window(server)
        dialog = self.find_window("Print")
        time.sleep(0.5)
        self.key(dialog, "End")  # the printer list's last entry: a PDF file
        time.sleep(0.3)
        self.shot(dialog, "print-dialog-file")
        self.key(dialog, "Return")
        pdf = os.path.join(self.home, "print.pdf")
        self.wait_for(lambda: os.path.exists(pdf), what=pdf)
        info = pdf_info(pdf)
        self.assertEqual(info.get("Title"), "Zentrik Calendar")
        self.assertEqual(info.get("Pages"), "1")
        self.assertTrue(info.get("Producer", "").startswith("cairo"), info)
        self.assertEqual(server.jobs(), [])  # nothing went to the printer
        # A file has no hardware margins: its page keeps the quarter inch of
        # a page written by --print-to on the same paper, where the longest
        # line ends.
        paper = "a4" if info.get("Page size", "").startswith("595") else "letter"
        written = os.path.join(self.home, "print-to.pdf")
        subprocess.run([xvfb_support.ZENTRIK, "--print-to", written, "--paper", paper, "7/26/1995"],
                       env=self.env(QT_QPA_PLATFORM="offscreen"), check=True, timeout=60,
                       capture_output=True)
        clearance = text_clearance(pdf)
        self.assertGreaterEqual(clearance, 18.0)  # a quarter inch, in points
        self.assertAlmostEqual(clearance, text_clearance(written), delta=0.5)
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_extended_print_asks_the_print_options_first(self):
        server = self.serve("Office")
        self.write_settings("[Printing]\nPrintFormat=10\nCopies=2\nColor=0\n[Options]\nExtended=1\n")
        p, w = self.print_from_the_window(server)
        dialog = self.find_window("Zentrik Print Options")
        time.sleep(0.3)
        self.shot(dialog, "print-options")
        self.key(dialog, "Return")  # Print, which has the focus
        jobs = self.wait_for(lambda: server.jobs("completed"), what="a finished job")
        document = server.document(jobs[0])
        self.assertEqual(pdf_info(document).get("Pages"), "2")
        text = subprocess.run(["pdftotext", document, "-"], capture_output=True, text=True).stdout
        self.assertIn("Wavespells", text)
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def visible(self, name):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(name) + "$"],
                              env=self.env(), capture_output=True, text=True).stdout.split()

    def silent_server(self):
        """The tests' server, stopped (SIGSTOP) once the window is up; the
        program, its window and a cursor reader with the arrow's picture."""
        server = self.serve("Office")
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)
        picture = self.settle(w)
        x, y, width, height = self.geometry(w)
        self.x("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        pointer = Pointer(self.display.name)
        self.addCleanup(pointer.close)
        time.sleep(0.3)
        arrow = pointer.picture()
        cupsd = server.cupsd()
        os.kill(cupsd, signal.SIGSTOP)
        self.addCleanup(os.kill, cupsd, signal.SIGCONT)
        return server, p, w, picture, pointer, arrow

    def test_a_silent_server_the_window_waits_busy_and_paints_then_says_why(self):
        # Ctrl+P and File > Print ask the same.
        for keys in (["ctrl+p"], ["alt+f", "p"]):
            with self.subTest(keys=keys):
                server, p, w, picture, pointer, arrow = self.silent_server()
                for k in keys[:-1]:
                    self.key(w, k)
                    time.sleep(0.3)
                asked = time.time()  # the last key's typing counts in the latency
                self.key(w, keys[-1])
                self.wait_for(lambda: pointer.picture() != arrow, what="the busy cursor")
                busy = time.time() - asked
                # The wait is the server's: its message is not there yet, and
                # the window paints what it is uncovered to show.
                self.assertEqual(self.visible("Zoroz Idizuzivur"), [])
                self.x("xdotool", "windowunmap", "--sync", w)
                self.x("xdotool", "windowmap", "--sync", w)
                repainted = self.wait_for(lambda: self.pixels(w)[0] == picture or None,
                                          timeout=3, what="the window to repaint")
                self.assertTrue(repainted)
                self.assertEqual(self.visible("Zoroz Idizuzivur"), [])
                box = self.find_window("Zoroz Idizuzivur", timeout=30)
                told = time.time() - asked
                sys.stderr.write(f"busy cursor after {busy:.3f} s, message after {told:.1f} s\n")
                time.sleep(0.3)
                self.shot(box, "silent-server")
                self.assertEqual(self.visible("Print"), [])  # no print dialog on a silent server
                self.key(box, "Return")
                self.wait_for(lambda: pointer.picture() == arrow, what="the arrow again")
                self.key(w, "Escape")
                self.assertEqual(self.wait_exit(p), 0)
                self.doCleanups()
                self.setUp()

    def test_the_sessions_end_while_the_window_waits_ends_the_program(self):
        server, p, w, picture, pointer, arrow = self.silent_server()
        self.key(w, "alt+v")  # View > Advanced, to be saved
        self.key(w, "a")
        self.settle(w)
        self.key(w, "ctrl+p")
        self.wait_for(lambda: pointer.picture() != arrow, what="the busy cursor")
        time.sleep(0.5)
        p.send_signal(signal.SIGTERM)
        ended = time.time()
        # The program ends while the server is still silent: the wait on it
        # is cut (a request's own bound is 5 s), and no dialog opens after.
        status = self.wait_exit(p, timeout=4)
        sys.stderr.write(f"ended {time.time() - ended:.3f} s after SIGTERM\n")
        self.assertEqual(status, 0)
        self.assertIn("PaintSelect=2", self.settings())
        self.assertEqual(self.visible("Zoroz Idizuzivur"), [])
        self.assertEqual(self.visible("Print"), [])
        os.kill(server.cupsd(), signal.SIGCONT)
        self.assertEqual(server.jobs(), [])


if __name__ == "__main__":
    # No one's own printer choice counts here.
    os.environ.pop("LPDEST", None)
    os.environ.pop("PRINTER", None)
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    SERVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
