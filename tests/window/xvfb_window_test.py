#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktop program's real window on a private X server (xvfb_support).

Usage: xvfb_window_test.py ZENTRIK_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the screenshot test writes its PNGs there.
"""
import os
import signal
import subprocess
import sys
import time
import unittest

import xvfb_support
from xvfb_support import TITLE, WindowTestCase


class MainWindow(WindowTestCase):
    def test_title_size_and_centre(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        x, y, width, height = self.geometry(w)
        self.assertEqual((width, height), (320, 381))  # menu bar and client area
        self.assertEqual(x, (self.display.width - width) // 2)
        self.assertEqual(y, (self.display.height - height) // 2)
        # The client area under the menu bar: the window's child below it.
        tree = self.x("xwininfo", "-id", w, "-children")
        self.assertIn("El Calendario Zentrik", self.x("xprop", "-id", w, "WM_NAME"))
        del tree

    def test_a_key_that_steps_the_date_changes_the_picture(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        before = self.settle(w)
        self.key(w, "Next")
        after = self.settle(w)
        self.assertNotEqual(before, after)
        self.key(w, "Prior")
        back = self.settle(w)
        self.assertEqual(before, back)

    def test_the_arrows_and_the_wheel_step_as_pagedown_and_pageup(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        first = self.settle(w)
        self.key(w, "Next")
        next_day = self.settle(w)
        self.key(w, "Prior", "ctrl+Prior", "Prior")  # 14 days before the first
        fourteen_back = self.settle(w)
        self.key(w, "ctrl+Next", "Next")
        self.assertEqual(self.settle(w), first)

        def wheel(button, *held):
            # Over the client area, below the menu bar; button 5 is a notch
            # toward the user (down), 4 one away (up).
            command = ["xdotool", "mousemove", "--window", w, "160", "200"]
            for key in held:
                command += ["keydown", key]
            command += ["click", button]
            for key in held:
                command += ["keyup", key]
            self.x(*command)
            return self.settle(w)

        steps = [("Right", lambda: self.key(w, "Right") or self.settle(w), next_day),
                 ("Left", lambda: self.key(w, "Left") or self.settle(w), first),
                 ("wheel down", lambda: wheel("5"), next_day),
                 ("wheel up", lambda: wheel("4"), first),
                 ("Ctrl+Left, Left", lambda: self.key(w, "ctrl+Left", "Left") or self.settle(w),
                  fourteen_back),
                 ("Ctrl+wheel down, wheel down", lambda: wheel("5", "ctrl") and wheel("5"), first)]
        for what, step, expected in steps:
            with self.subTest(what):
                self.assertEqual(step(), expected)
        # Several notches in a row: a day each.
        for _ in range(2):
            wheel("5")
        self.key(w, "Prior", "Prior")
        self.assertEqual(self.settle(w), first)

    def test_today_shows_the_systems_date(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        first = self.settle(w)
        self.key(w, "ctrl+t")
        today = self.settle(w)
        self.assertNotEqual(today, first)
        # A later start on today's date leaves the window as Ctrl+T made it.
        t = time.localtime()
        later = self.start(f"{t.tm_mon}/{t.tm_mday}/{t.tm_year}")
        box = self.find_window("Zoroz Idizuzivur")  # "already running", over the window
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(later), 0)
        self.assertEqual(self.settle(w), today)
        # And the menu's item does the same from another day.
        self.key(w, "Next")
        self.assertNotEqual(self.settle(w), today)
        self.key(w, "alt+c")
        time.sleep(0.3)
        self.x("xdotool", "key", "t")
        self.assertEqual(self.settle(w), today)

    def test_resizing_repaints_at_the_new_size(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.x("xdotool", "windowmove", w, "0", "0")  # all of it on the screen
        self.x("xdotool", "windowsize", w, "640", "762")
        deadline = time.time() + 10
        while time.time() < deadline and self.geometry(w)[2:] != (640, 762):
            time.sleep(0.05)
        self.settle(w)
        data, width, height = self.pixels(w)
        self.assertEqual((width, height), (640, 762))
        self.assertEqual(len(data), width * height * 3)
        # Ink in the right half and the lower half: the view was drawn at the
        # new size, not left at 320 x 381 in the corner.
        def ink(x0, x1, y0, y1):
            count = 0
            for yy in range(y0, y1, 3):
                row = data[(yy * width) * 3:(yy * width + width) * 3]
                for xx in range(x0, x1, 3):
                    r, g, b = row[xx * 3:xx * 3 + 3]
                    if r + g + b < 300:
                        count += 1
            return count
        self.assertGreater(ink(340, 640, 0, 762), 50)
        self.assertGreater(ink(0, 640, 400, 762), 50)

    def test_a_menu_bar_too_narrow_for_its_menus_shows_its_overflow_button(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.x("xdotool", "windowsize", w, "120", "300")
        deadline = time.time() + 10
        while time.time() < deadline and self.geometry(w)[2] != 120:
            time.sleep(0.05)
        self.settle(w)
        data, width, _ = self.pixels(w)
        # The button's arrows, right of the last menu that fits.
        dark = sum(1 for y in range(0, 20) for x in range(width - 14, width)
                   if sum(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) < 300)
        self.assertGreater(dark, 5)

    def test_escape_saves_the_settings_and_ends_the_program(self):
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "alt+v")     # View
        self.key(w, "a")         # Advanced
        self.settle(w)
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)
        self.assertIn("PaintSelect=2", self.settings())

    def test_sigterm_saves_the_settings_and_sigkill_does_not(self):
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(p), 0)
        self.assertIn("PaintSelect=1", self.settings())
        os.remove(os.path.join(self.config, "zentrik", "zentrik.ini"))
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        p.kill()
        p.wait()
        self.assertEqual(self.settings(), "")

    def test_a_second_instance_says_so_and_ends_with_zero(self):
        first = self.start("7/26/1995")
        w = self.find_window(TITLE)
        before = self.settle(w)
        # The second start's date is shown by the first window.
        second = self.start("12/21/2012")
        box = self.find_window("Zoroz Idizuzivur")
        self.assertIsNone(second.poll())
        self.assertNotEqual(self.settle(w), before)
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(second), 0)
        self.assertIsNone(first.poll())  # the first keeps running
        # Once the first has ended, a new one starts normally.
        first.kill()
        first.wait()
        third = self.start()
        self.find_window(TITLE)
        self.assertIsNone(third.poll())

    def test_the_second_starts_box_ends_with_the_session(self):
        first = self.start("7/26/1995")
        self.find_window(TITLE)
        for sig in (signal.SIGTERM, signal.SIGHUP):
            second = self.start()
            self.find_window("Zoroz Idizuzivur")
            second.send_signal(sig)
            self.assertEqual(self.wait_exit(second, timeout=10), 0, sig)
        self.assertIsNone(first.poll())

    def check_left_ignored(self, p, sig):
        """The window of p, started with sig ignored, keeps it ignored: sig
        changes nothing, and SIGTERM still ends it with its settings saved."""
        w = self.find_window(TITLE)
        before = self.settle(w)
        with open(f"/proc/{p.pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status)
        self.assertTrue(int(fields["SigIgn"], 16) & (1 << (sig - 1)), fields["SigIgn"])
        self.assertTrue(int(fields["SigCgt"], 16) & (1 << (signal.SIGTERM - 1)), fields["SigCgt"])
        p.send_signal(sig)
        self.key(w, "Next")  # still the window's: it answers the keyboard
        self.assertNotEqual(self.settle(w), before)
        self.assertIsNone(p.poll())
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(p), 0)
        self.assertIn("PaintSelect=1", self.settings())

    def test_under_nohup_sighup_is_ignored_and_sigterm_ends_it(self):
        # nohup starts the program with SIGHUP ignored, and so it stays.
        self.check_left_ignored(self.start("7/26/1995", wrapper=("nohup",)), signal.SIGHUP)

    def test_started_in_the_background_sigint_is_ignored_and_sigterm_ends_it(self):
        # A shell starts a background command with SIGINT ignored, so that
        # the terminal's interrupt reaches only the foreground; so it stays.
        p = self.start("7/26/1995", wrapper=("sh", "-c", 'trap "" INT; exec "$0" "$@"'))
        self.check_left_ignored(p, signal.SIGINT)

    def test_a_second_start_brings_the_first_window_forward(self):
        self.start_window_manager()
        self.start("7/26/1995")
        w = int(self.find_window(TITLE))
        cover = subprocess.Popen(["xmessage", "-geometry", "900x700+0+0", "cover"],
                                 env=self.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.processes.append(cover)
        c = int(self.find_window("xmessage"))
        self.x("xdotool", "windowactivate", "--sync", str(c), check=False)
        self.wait_for(lambda: self.stacking().index(c) > self.stacking().index(w),
                      what="the cover above the window")
        second = self.start()
        self.find_window("Zoroz Idizuzivur")
        # Above the cover now; the box of the second start above both.
        self.wait_for(lambda: self.stacking().index(w) > self.stacking().index(c),
                      what="the first window raised")
        second.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(second), 0)

    def test_the_date_dialog_from_the_keyboard(self):
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        before = self.settle(w)
        self.key(w, "alt+c")
        self.key(w, "c")
        d = self.find_window("Enter Gregorian Date to Convert")
        time.sleep(0.3)
        self.x("xdotool", "windowfocus", "--sync", d, check=False)
        self.x("xdotool", "type", "12")  # the month field's text is selected
        self.key(d, "Return")
        after = self.settle(w)
        self.assertNotEqual(before, after)
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)


class Screenshots(WindowTestCase):
    """Pictures of every view and dialog at 1x and 2x, for a person to look at."""

    def test_screenshots(self):
        out = os.environ.get("ZENTRIK_SHOTS")
        if not out:
            self.skipTest("ZENTRIK_SHOTS not set")
        os.makedirs(out, exist_ok=True)
        for scale in ("1", "2"):
            self.shoot_all(out, scale)

    def run_view(self, settings, scale, keys=()):
        self.write_settings(settings)
        p = self.start("7/26/1995", QT_SCALE_FACTOR=scale)
        w = self.find_window(TITLE)
        for k in keys:
            self.settle(w)
            self.key(w, k)
        self.settle(w)
        return p, w

    def shoot_all(self, out, scale):
        views = [("normal", "[Viewing]\nPaintSelect=1\n", ()),
                 ("advanced", "[Viewing]\nPaintSelect=2\n", ()),
                 ("moon", "[Viewing]\nPaintSelect=3\n", ()),
                 ("glyph-only", "[Viewing]\nPaintSelect=1\n", ("Home",))]
        for name, settings, keys in views:
            p, w = self.run_view(settings, scale, keys)
            self.shoot(w, os.path.join(out, f"{name}@{scale}x.png"))
            p.kill()
            p.wait()
        # Each dialog: its menu and item, its title, the picture's name and
        # the key that closes it.
        dialogs = [("alt+c", "c", "Enter Gregorian Date to Convert", "date-dialog", "Escape"),
                   ("alt+h", "a", "About Zentrik Calendar", "about", "Return")]
        p, w = self.run_view("[Viewing]\nPaintSelect=1\n", scale)
        for menu, item, title, name, close in dialogs:
            self.key(w, menu)
            self.key(w, item)
            d = self.find_window(title)
            time.sleep(0.5)
            self.shoot(d, os.path.join(out, f"{name}@{scale}x.png"))
            self.key(d, close)
        p.kill()
        p.wait()
        self.write_settings("[Viewing]\nAnimate=1\n")
        p = self.start("7/26/1995", QT_SCALE_FACTOR=scale)
        w = self.find_window(TITLE)
        time.sleep(0.45)
        self.shoot(w, os.path.join(out, f"animation@{scale}x.png"))
        time.sleep(1.0)
        self.shoot(w, os.path.join(out, f"animation-held@{scale}x.png"))
        p.kill()
        p.wait()


if __name__ == "__main__":
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
