#!/usr/bin/python3
"""The desktop program's real window on a private X server.

Each test starts its own Xvfb (on a display number the server picks, so
parallel runs never collide) and runs zentrik with its own runtime and
configuration directories. The window is found, measured, typed at and
photographed with xdotool, xwininfo and ImageMagick's import.

Usage: xvfb_window_test.py ZENTRIK_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the screenshot test writes its PNGs there.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ZENTRIK = None
TITLE = "El Calendario Zentrik"


class Display:
    """A private X server of the given screen size."""

    def __init__(self, width=1024, height=768):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        self.name = ":" + number.decode().strip()
        self.width, self.height = width, height

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)


class WindowTestCase(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.home = tempfile.mkdtemp(prefix="zentrik-window-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.runtime = os.path.join(self.home, "runtime")
        self.config = os.path.join(self.home, "config")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.config)
        self.processes = []
        self.addCleanup(self.stop_all)

    def env(self, **extra):
        env = dict(os.environ)
        env.update(DISPLAY=self.display.name, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=self.config, HOME=self.home, LC_ALL="C.UTF-8")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        env.update(extra)
        return env

    def start(self, *args, **extra):
        p = subprocess.Popen([ZENTRIK, *args], env=self.env(**extra), cwd=self.home,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.processes.append(p)
        return p

    def stop_all(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
            p.communicate(timeout=10)

    def x(self, *command, check=True):
        r = subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            self.fail(f"{command}: {r.stderr}")
        return r.stdout

    def find_window(self, name, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(name) + "$"],
                               env=self.env(), capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                return ids[-1]
            time.sleep(0.05)
        self.fail(f"no window {name!r}")

    def geometry(self, window):
        info = self.x("xwininfo", "-id", window)
        def field(label):
            return int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def pixels(self, window):
        """The window's pixels as raw RGB bytes and its size."""
        _, _, w, h = self.geometry(window)
        data = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                              env=self.env(), capture_output=True, timeout=30).stdout
        return data, w, h

    def settle(self, window, quiet=0.4, timeout=10):
        """Waits until the window's picture stops changing."""
        last, _, _ = self.pixels(window)
        deadline = time.time() + timeout
        while time.time() < deadline:
            time.sleep(quiet)
            now, _, _ = self.pixels(window)
            if now == last:
                return now
            last = now
        return last

    def key(self, window, *keys):
        """Types keys into window as the keyboard does (focus, then XTEST)."""
        self.x("xdotool", "windowfocus", "--sync", window, check=False)
        self.x("xdotool", "key", "--delay", "30", *keys)

    def settings(self):
        path = os.path.join(self.config, "zentrik", "zentrik.ini")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="latin-1") as f:
            return f.read()

    def write_settings(self, text):
        os.makedirs(os.path.join(self.config, "zentrik"), exist_ok=True)
        with open(os.path.join(self.config, "zentrik", "zentrik.ini"), "w") as f:
            f.write(text)

    def wait_exit(self, p, timeout=15):
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")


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
        self.find_window(TITLE)
        second = self.start()
        box = self.find_window("Zoroz Idizuzivur")
        self.assertIsNone(second.poll())
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(second), 0)
        self.assertIsNone(first.poll())  # the first keeps running
        # Once the first has ended, a new one starts normally.
        first.kill()
        first.wait()
        third = self.start()
        self.find_window(TITLE)
        self.assertIsNone(third.poll())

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

    def shoot(self, window, path):
        self.x("import", "-window", window, path)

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
        p, w = self.run_view("[Viewing]\nPaintSelect=1\n", scale)
        self.key(w, "alt+c")
        self.key(w, "c")
        d = self.find_window("Enter Gregorian Date to Convert")
        time.sleep(0.5)
        self.shoot(d, os.path.join(out, f"date-dialog@{scale}x.png"))
        self.key(d, "Escape")
        self.key(w, "alt+h")
        self.key(w, "a")
        d = self.find_window("About Zentrik Calendar")
        time.sleep(0.5)
        self.shoot(d, os.path.join(out, f"about@{scale}x.png"))
        self.key(d, "Return")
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
    ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
