# SPDX-License-Identifier: GPL-3.0-or-later
"""What the real-window tests share: a private X server, and a test case
that runs zentrik on it with its own runtime and configuration directories
and finds, measures, types at and photographs its windows with xdotool,
xwininfo and ImageMagick's import.

Each test starts its own Xvfb on a display number the server picks, so
parallel runs never collide. The test scripts set ZENTRIK, the program's
path, before unittest runs.
"""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

ZENTRIK = None
TITLE = "El Calendario Zentrik"


def desktop_signals():
    """In a child before it runs the program: SIGHUP and SIGINT as a desktop
    leaves them, not ignored."""
    signal.signal(signal.SIGHUP, signal.SIG_DFL)
    signal.signal(signal.SIGINT, signal.SIG_DFL)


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
        env.pop("LANGUAGE", None)  # the interface's language is the test's choice
        env.pop("QT_QPA_PLATFORM", None)
        env.update(extra)
        return env

    def start(self, *args, wrapper=(), **extra):
        """Starts the program (through the command wrapper, nohup say) as a
        desktop starts it: SIGHUP and SIGINT not ignored, whatever the suite
        inherited."""
        p = subprocess.Popen([*wrapper, ZENTRIK, *args], env=self.env(**extra), cwd=self.home,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=desktop_signals)
        self.processes.append(p)
        return p

    def stop_all(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
            p.communicate(timeout=10)

    def start_window_manager(self):
        """Openbox on the test's display, as a desktop runs one: frames,
        stacking and focus by EWMH. Skips the test where it is missing."""
        if shutil.which("openbox") is None:
            self.skipTest("openbox is not installed")
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False), what="openbox")
        return wm

    def stacking(self):
        """The managed windows, bottom to top, as the window manager stacks them."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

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

    def wait_for(self, predicate, timeout=20, what="the condition"):
        """The first true value of predicate, tried every 0.1 s; fails after timeout."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        self.fail("timed out waiting for " + what)

    def shoot(self, window, path):
        """The window's picture as a PNG file at path."""
        self.x("import", "-window", window, path)

    def shot(self, window, name):
        """With ZENTRIK_SHOTS=DIR set, the window's picture as DIR/name.png,
        to be looked at."""
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            self.shoot(window, os.path.join(out, name + ".png"))

    def wait_exit(self, p, timeout=15):
        try:
            return p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end")
