#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A second start brings the first window to the front on a Wayland
compositor that lets a window take the focus only with an activation token
(xdg-activation): sway, on its headless back end with the pixman renderer.

Each test starts its own sway on a private runtime folder with a minimal
configuration (tabbed, so the window on top covers the others, and its
policy for activation requests), opens the first window, covers it with a
terminal, runs the second start, closes the second start's box, and asks
sway (swaymsg -t get_tree) which window has the focus. The second start has
no token from a launcher: it asks the compositor for one.

sway refuses to run as root: where the suite runs as root, sway runs as the
user nobody in folders of its own, and the program, as root, reaches its
socket by its path.

Usage: sway_window_test.py ZENTRIK_EXE [unittest arguments]
"""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ZENTRIK = None
NOBODY = 65534


class SwayTestCase(unittest.TestCase):
    def setUp(self):
        for tool in ("sway", "swaymsg", "weston-terminal"):
            if shutil.which(tool) is None:
                self.skipTest(tool + " is not installed")
        self.home = tempfile.mkdtemp(prefix="zentrik-sway-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.processes = []
        self.addCleanup(lambda: [self.stop(p) for p in self.processes])

    def start_sway(self, activation_policy):
        """Starts sway with that focus_on_window_activation policy; its
        Wayland socket's path."""
        # A folder of the compositor's own, that its user can reach.
        self.sway_home = tempfile.mkdtemp(prefix="zentrik-sway-compositor-")
        self.addCleanup(shutil.rmtree, self.sway_home, True)
        sway_runtime = os.path.join(self.sway_home, "runtime")
        os.mkdir(sway_runtime, 0o700)
        config = os.path.join(self.sway_home, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\nworkspace_layout tabbed\n"
                    "focus_on_window_activation %s\n" % activation_policy)
        as_user = {}
        if os.geteuid() == 0:
            for path in (self.sway_home, sway_runtime, config):
                os.chown(path, NOBODY, NOBODY)
            as_user = dict(user=NOBODY, group=NOBODY, extra_groups=[])
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.sway_home,
               "XDG_RUNTIME_DIR": sway_runtime, "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        log = open(os.path.join(self.home, "sway.log"), "w+")
        self.addCleanup(log.close)
        try:
            sway = subprocess.Popen(["sway", "-c", config], env=env, cwd=self.sway_home,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, **as_user)
        except PermissionError as e:
            self.skipTest("sway cannot run as another user than root here: %s" % e)
        self.processes.append(sway)
        self.socket = os.path.join(sway_runtime, "wayland-1")
        deadline = time.time() + 20
        while time.time() < deadline:
            ipc = glob.glob(os.path.join(sway_runtime, "sway-ipc.*.sock"))
            if os.path.exists(self.socket) and ipc:
                self.ipc = ipc[0]
                return
            if sway.poll() is not None:
                log.seek(0)
                lines = [line.strip() for line in log if "[ERROR]" in line]
                self.skipTest("sway could not start here: %s" % (lines[-1] if lines else
                                                                   "exit %d" % sway.returncode))
            time.sleep(0.1)
        self.fail("sway made no socket within 20 s")

    def env(self, **extra):
        env = dict(os.environ)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_ACTIVATION_TOKEN",
                     "DESKTOP_STARTUP_ID"):
            env.pop(name, None)
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home, LC_ALL="C.UTF-8",
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   WAYLAND_DISPLAY=self.socket)
        env.update(extra)
        return env

    def stop(self, p):
        if p.poll() is None:
            p.kill()
        p.communicate(timeout=10)

    def start(self, *command, **env):
        p = subprocess.Popen(list(command), env=self.env(**env), cwd=self.home,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.processes.append(p)
        return p

    def swaymsg(self, *args):
        return subprocess.run(["swaymsg", "-s", self.ipc, *args], env=self.env(), check=True,
                              capture_output=True, timeout=20).stdout

    def views(self):
        """Every window sway shows: {pid: view} (a view's "focused" and
        "urgent" say what sway thinks of it)."""
        found = {}

        def walk(node):
            if node.get("pid") is not None:
                found[node["pid"]] = node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.swaymsg("-t", "get_tree")))
        return found

    def wait_for(self, predicate, what, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        self.fail("timed out waiting for " + what)

    def focused(self, p):
        view = self.views().get(p.pid)
        return view is not None and view["focused"]

    def second_start_over_a_covered_window(self, activation_policy):
        """The first window, covered by a terminal that has the focus, then a
        second start whose box is closed; the first window and the terminal."""
        self.start_sway(activation_policy)
        first = self.start(ZENTRIK, "7/26/1995")
        self.wait_for(lambda: self.focused(first), "the first window")
        terminal = self.start("weston-terminal")
        self.wait_for(lambda: self.focused(terminal), "the terminal over the first window")
        self.second_start(first)
        return first, terminal

    def second_start(self, first, **env):
        second = self.start(ZENTRIK, "12/21/2012", **env)
        # Its box says the program is running; closed as by its close button.
        self.wait_for(lambda: second.pid in self.views(), "the second start's box")
        self.swaymsg("[pid=%d] kill" % second.pid)
        out, err = second.communicate(timeout=20)
        self.assertEqual(second.returncode, 0, err.decode(errors="replace"))
        self.assertIsNone(first.poll())

    def test_a_second_start_brings_the_first_window_to_the_front(self):
        first, terminal = self.second_start_over_a_covered_window("focus")
        self.wait_for(lambda: self.focused(first), "the first window to have the focus")
        self.assertFalse(self.views()[terminal.pid]["focused"])

    def test_a_launchers_token_is_handed_on_before_the_compositor_is_asked(self):
        first, terminal = self.second_start_over_a_covered_window("focus")
        self.wait_for(lambda: self.focused(first), "the first window to have the focus")
        # A launcher's token goes first, as given: one the compositor never
        # gave out raises nothing. What is not a token is not handed on, and
        # the second start asks for one itself.
        for token, raised in (("0123456789abcdef0123456789abcdef", False),
                              ("not a token", True)):
            with self.subTest(token=token):
                self.swaymsg("[pid=%d] focus" % terminal.pid)
                self.wait_for(lambda: self.focused(terminal), "the terminal's focus")
                self.second_start(first, XDG_ACTIVATION_TOKEN=token)
                if raised:
                    self.wait_for(lambda: self.focused(first), "the first window's focus")
                else:
                    time.sleep(1)  # what the first window did with it has reached sway
                    self.assertTrue(self.focused(terminal))

    def test_a_compositor_that_only_marks_the_window_marks_it(self):
        # sway's own default: an activation marks the window as urgent.
        first, terminal = self.second_start_over_a_covered_window("urgent")
        self.wait_for(lambda: self.views()[first.pid]["urgent"], "the first window to be urgent")
        views = self.views()
        self.assertTrue(views[terminal.pid]["focused"])
        self.assertFalse(views[first.pid]["focused"])


if __name__ == "__main__":
    ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
