#!/usr/bin/python3
"""File > Print in the real window on a private X server, on a CUPS server
of the test's own (zentrik_test_cups_server): the job, the abort dialog and
its Cancel during a long job, and the system print dialog where there is no
default printer.

Usage: xvfb_print_test.py ZENTRIK_EXE CUPS_SERVER_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the dialogs' pictures are written there.
"""
import os
import re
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

    def document(self, job):
        number = int(job.rsplit("-", 1)[1])
        return os.path.join(self.spool, "d%05d-001" % number)


def pdf_info(path):
    r = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=30)
    return dict(re.findall(r"^(\w[\w ]*):\s+(.*)$", r.stdout, re.M))


class PrintFromTheWindow(WindowTestCase):
    def serve(self, *queues):
        server = CupsServer(*queues)
        self.addCleanup(server.close)
        return server

    def shot(self, window_id, name):
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            self.shoot(window_id, os.path.join(out, name + ".png"))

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
        # The window takes keys again: Escape ends the program.
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_print_support_is_loaded_when_the_first_job_starts(self):
        def libraries(p):
            with open("/proc/%d/maps" % p.pid) as maps:
                return {os.path.basename(line.split()[-1]) for line in maps if "/" in line}

        def has(names, prefix):
            return any(n.startswith(prefix) for n in names)

        server = self.serve("Office")
        p = self.start("7/26/1995", CUPS_SERVER=server.socket)
        w = self.find_window(TITLE)
        self.settle(w)
        shown = libraries(p)
        self.assertTrue(has(shown, "libQt6Widgets.so"), sorted(shown))
        for prefix in ("libQt6PrintSupport.so", "libcups.so", "zentrik-qt-print.so"):
            self.assertFalse(has(shown, prefix), prefix + " is loaded before any job")
        self.key(w, "alt+f")
        time.sleep(0.3)
        self.x("xdotool", "key", "p")
        self.wait_for(lambda: server.jobs("completed"), what="a completed job")
        printed = libraries(p)
        for prefix in ("libQt6PrintSupport.so", "libcups.so", "zentrik-qt-print.so"):
            self.assertTrue(has(printed, prefix), prefix + " is not loaded after the job")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)

    def test_cancel_in_the_abort_dialog_stops_a_long_job(self):
        server = self.serve("Office")
        self.write_settings("[Printing]\nCopies=5000\n")
        p, w = self.print_from_the_window(server)
        dialog = self.find_window("Printing Zentrik Calendar")
        self.shot(dialog, "abort-dialog")
        time.sleep(0.3)
        self.key(dialog, "Escape")
        # The job is cancelled at the server, never printed; the window is back.
        self.wait_for(lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Printing Zentrik Calendar$"], env=self.env(),
            capture_output=True).stdout.strip(), what="the abort dialog to go")
        # "completed" lists the finished jobs, cancelled ones too: the job is
        # there, and no document of it ever reached the server.
        jobs = self.wait_for(lambda: server.jobs("completed"), what="the job to finish")
        self.assertEqual(len(jobs), 1)
        self.assertFalse(os.path.exists(server.document(jobs[0])))
        self.assertEqual(server.jobs("not-completed"), [])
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
        self.assertEqual(server.jobs(), [])  # nothing went to the printer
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


if __name__ == "__main__":
    # No one's own printer choice counts here.
    os.environ.pop("LPDEST", None)
    os.environ.pop("PRINTER", None)
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    SERVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
