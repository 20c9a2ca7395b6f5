#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktop program as a native Wayland client of a headless Weston.

Each test starts its own compositor (headless back end, pixman renderer, no
panel, a plain background) on a private runtime folder and photographs its
whole output with weston-screenshooter. The program gets WAYLAND_DISPLAY and
no DISPLAY, so only Qt's Wayland platform can show its window.

Usage: weston_window_test.py ZENTRIK_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the pictures are kept there.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ZENTRIK = None
BACKGROUND = (0x20, 0x40, 0x60)


class WestonTestCase(unittest.TestCase):
    def setUp(self):
        if shutil.which("weston") is None or shutil.which("weston-screenshooter") is None:
            self.skipTest("weston is not installed")
        self.home = tempfile.mkdtemp(prefix="zentrik-weston-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(os.path.join(self.home, "config"))
        ini = os.path.join(self.home, "weston.ini")
        with open(ini, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\n"
                    "background-color=0xff%02x%02x%02x\n" % BACKGROUND)
        self.socket = "zentrik-test"
        # --debug lets weston-screenshooter take the output's picture.
        self.compositor = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
             "--width=1024", "--height=768", "--socket=" + self.socket, "--config=" + ini],
            env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop, self.compositor)
        self.wait_for(lambda: os.path.exists(os.path.join(self.runtime, self.socket)),
                      what="the compositor's socket")
        self.processes = []
        self.addCleanup(lambda: [self.stop(p) for p in self.processes])
        self.shots = 0

    def env(self, **extra):
        env = dict(os.environ)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home, LC_ALL="C.UTF-8",
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        env.update(extra)
        return env

    def stop(self, p):
        if p.poll() is None:
            p.kill()
        p.communicate(timeout=10)

    def start(self, *args):
        p = subprocess.Popen([ZENTRIK, *args], env=self.env(WAYLAND_DISPLAY=self.socket),
                             cwd=self.home, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.processes.append(p)
        return p

    def wait_for(self, predicate, timeout=20, what="the condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        self.fail("timed out waiting for " + what)

    def screenshot(self, name):
        """The compositor's output as raw RGB bytes (1024 x 768)."""
        folder = tempfile.mkdtemp(dir=self.home)
        subprocess.run(["weston-screenshooter"], env=self.env(WAYLAND_DISPLAY=self.socket),
                       cwd=folder, check=True, timeout=30, capture_output=True)
        png = glob.glob(os.path.join(folder, "*.png"))[0]
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            shutil.copy(png, os.path.join(out, "weston-" + name + ".png"))
        return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                              capture_output=True, timeout=30).stdout

    def ink(self, pixels):
        """Pixels that are not the background, sampled every 7th."""
        background = bytes(BACKGROUND)
        return sum(1 for i in range(0, len(pixels) - 2, 21) if pixels[i:i + 3] != background)

    def settled(self, name):
        """A picture with the window in it, once two in a row are the same."""
        last = None
        deadline = time.time() + 20
        while time.time() < deadline:
            now = self.screenshot(name)
            if now == last and self.ink(now) > 1000:
                return now
            last = now
            time.sleep(0.3)
        self.fail("the output never settled with a window on it")


class NativeWayland(WestonTestCase):
    def test_the_window_opens_on_wayland(self):
        p = self.start("7/26/1995")
        shot = self.settled("window")
        self.assertIsNone(p.poll())  # a window, not the report
        # The client area is white; the glyphs and text are dark.
        white = sum(1 for i in range(0, len(shot) - 2, 3) if shot[i:i + 3] == b"\xff\xff\xff")
        self.assertGreater(white, 320 * 300)
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=15)
        self.assertEqual(p.returncode, 0, err.decode(errors="replace"))
        self.assertEqual(out, b"")
        self.assertNotIn(b"plugin", err)

    def test_a_second_start_shows_its_date_and_its_box_ends_with_the_session(self):
        first = self.start("7/26/1995")
        before = self.settled("first")
        second = self.start("12/21/2012")
        self.wait_for(lambda: self.screenshot("second") != before, what="the second's box")
        time.sleep(0.5)
        self.screenshot("second-box")
        second.send_signal(signal.SIGTERM)
        second.communicate(timeout=15)
        self.assertEqual(second.returncode, 0)
        after = self.settled("after-second")
        # The box is gone; what changed is the first window's date.
        self.assertNotEqual(after, before)
        self.assertIsNone(first.poll())


if __name__ == "__main__":
    ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
