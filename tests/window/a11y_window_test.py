#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window as assistive technology and the clipboard see it: the
program on a private X server (xvfb_support) with a private D-Bus session
bus and the accessibility bus on it; its tree read through AT-SPI
(pyatspi, in atspi_dump.py), keys typed with xdotool, the clipboard read
back with xclip.

Usage: a11y_window_test.py ZENTRIK_EXE [unittest arguments]
With ZENTRIK_SHOTS=DIR set, the keys box and the View menu are photographed
there.
"""
import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

import xvfb_support
from xvfb_support import TITLE, WindowTestCase

DUMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_dump.py")
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ORCA = shutil.which("orca")


def nodes(tree):
    """Every node of a dumped tree, depth first."""
    for node in tree:
        yield node
        yield from nodes(node.get("children", []))


class AccessibilityBus:
    """A private D-Bus session bus and the accessibility bus on it, with the
    AT-SPI registry, for one display."""

    def __init__(self, home, env):
        self.address = "unix:path=" + os.path.join(home, "session-bus")
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--address=" + self.address,
             "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.daemon.stdout.readline()  # listening
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         start_new_session=True)
        deadline = time.time() + 20
        while time.time() < deadline and not self.owned("org.a11y.Bus"):
            time.sleep(0.05)

    def owned(self, name):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                            "string:" + name], env=self.env, capture_output=True, text=True)
        return "boolean true" in r.stdout

    def close(self):
        # The launcher's group: the accessibility bus and the registry it started.
        try:
            os.killpg(self.launcher.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.launcher.wait(timeout=10)
        self.daemon.terminate()
        self.daemon.wait(timeout=10)


def orca_running():
    """Whether an Orca of this user runs: Orca starts only when none does."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
            if name == "orca" and os.stat(f"/proc/{pid}").st_uid == os.getuid():
                return True
        except OSError:
            pass
    return False


class Orca:
    """The Orca screen reader on a test's accessibility bus, with no speech
    server: each utterance goes only to its debug log, read back here. One
    runs per user at a time (the tests that start it hold a lock)."""

    SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?(?:voice=\S+)?\{")

    def __init__(self, home, env):
        prefs = os.path.join(home, "orca")
        os.makedirs(prefs)
        # Orca's own customization file: no speech server, and its debug log
        # written a line at a time, so that it is read as Orca speaks.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug, orca.settings\n"
                    "orca.debug.debugFile.reconfigure(line_buffering=True)\n"
                    "orca.settings.speechServerFactory = ''\n"
                    "orca.settings.speechFactoryModules = []\n")
        self.log = os.path.join(home, "orca.log")
        self.process = subprocess.Popen(
            [ORCA, "--user-prefs", prefs, "--debug-file", self.log], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

    def spoken(self):
        """What Orca has spoken so far: (wall-clock time, text) pairs."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        today = datetime.datetime.now().replace(hour=0, minute=0, second=0, microsecond=0)
        out = []
        for line in lines:
            m = self.SPOKEN.match(line)
            if m:
                at = today + datetime.timedelta(hours=int(m.group(1)), minutes=int(m.group(2)),
                                                seconds=float(m.group(3)))
                out.append((at.timestamp(), m.group(4)))
        return out

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=10)
        except ProcessLookupError:
            pass


class A11yTestCase(WindowTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilityBus(self.home, super().env())
        self.addCleanup(self.bus.close)

    def env(self, **extra):
        return super().env(DBUS_SESSION_BUS_ADDRESS=self.bus.address,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **extra)

    def tree(self):
        """The accessibility trees of the running zentrik programs."""
        r = subprocess.run(["/usr/bin/python3", DUMP, "zentrik"], env=self.env(),
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            self.fail("reading the accessibility tree: " + r.stderr)
        return json.loads(r.stdout)

    def find(self, predicate, what, timeout=20):
        """The first node of the tree for which predicate holds, waiting for it."""
        def look():
            return next((n for n in nodes(self.tree()) if predicate(n)), None)
        return self.wait_for(look, timeout=timeout, what=what)

    def day(self, name_start):
        return self.find(lambda n: n["role"] == "label" and n["name"].startswith(name_start),
                         "the client area reading " + repr(name_start))

    def menu_item(self, name):
        return self.find(lambda n: n["role"] == "menu item" and n["name"] == name,
                         "the menu item " + name)

    def shot_screen(self, window, name):
        """The screen around the window (its open menus are windows of their own)."""
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            x, y, w, h = self.geometry(window)
            self.x("import", "-window", "root", "-crop", f"{w + 40}x{h}+{x}+{y}",
                   os.path.join(out, name))


class ScreenReader(A11yTestCase):
    def test_the_client_area_reads_the_day_and_after_pagedown_the_next(self):
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        day = self.day("1 enero 1995")
        # The date, kin, seal, tone and colour, and the 13-moon date.
        self.assertEqual(day["name"],
                         "1 enero 1995, Kin 148, Estrella Armónico Amarillo, viernes, 20 Rítmico")
        self.assertEqual(day["description"], "Normal view")
        self.assertIn("focused", day["states"])
        lines = day["text"].split("\n")
        self.assertEqual(lines[0], "Yo autorizo para embellezar,")
        self.assertEqual(lines[-1], "Soy un Portal de Activacion Galactico.")
        self.assertEqual(len(lines), 6)
        frame = self.find(lambda n: n["name"] == TITLE, "the main window")
        self.assertEqual(frame["role"], "frame")

        pressed = time.time()
        self.key(w, "Next")
        after = self.day("2 enero 1995")
        print(f"\nPageDown to the next day in the tree: {time.time() - pressed:.2f} s", file=sys.stderr)
        self.assertIn("Kin 149,", after["name"])
        self.assertNotEqual(after["text"], day["text"])
        self.key(w, "ctrl+Next")  # a wavespell on
        self.day("15 enero 1995, Kin 162,")

    def test_the_date_dialog_fields_carry_their_labels(self):
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "alt+c")
        self.key(w, "c")
        self.find_window("Enter Gregorian Date to Convert")
        fields = {}
        def named_fields():
            tree = self.tree()
            dialog = next((n for n in nodes(tree) if n["name"] == "Enter Gregorian Date to Convert"), None)
            if dialog is None:
                return None
            found = {n["name"]: n.get("text") for n in nodes([dialog]) if n["role"] == "text"}
            return found if len(found) == 3 else None
        fields = self.wait_for(named_fields, what="the date dialog's three fields")
        self.assertEqual(fields, {"Month:": "7", "Day:": "26", "Year:": "1995"})

    def test_the_view_menu_marks_the_view_shown(self):
        self.write_settings("[Viewing]\nPaintSelect=2\n")
        self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.find(lambda n: n["name"] == "Advanced" and "checked" in n["states"], "Advanced checked")
        self.assertNotIn("checked", self.menu_item("Normal")["states"])
        self.key(w, "alt+v")
        time.sleep(0.3)
        self.shot_screen(w, "view-menu.png")
        self.key(w, "n")
        self.find(lambda n: n["name"] == "Normal" and "checked" in n["states"], "Normal checked")
        self.assertNotIn("checked", self.menu_item("Advanced")["states"])
        self.assertEqual(self.day("26 julio 1995")["description"], "Normal view")
        # Choosing the view shown keeps its mark.
        self.key(w, "alt+v")
        self.key(w, "n")
        self.key(w, "Home")
        self.assertEqual(self.find(lambda n: n["role"] == "label" and "glyph" in n["description"],
                                   "the glyph-only view")["description"],
                         "Normal view, seal glyph only")
        self.assertIn("checked", self.menu_item("Normal")["states"])

    def test_a_message_box_reads_as_it_shows(self):
        self.start("7/26/1995")
        self.find_window(TITLE)
        second = self.start()
        box = self.find_window("Zoroz Idizuzivur")
        self.find(lambda n: n["name"] == "Program is already running.", "the message's text")
        self.find(lambda n: n["role"] == "push button" and n["name"] == "OK", "the OK button")
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(second), 0)


class InTheUsersLanguage(A11yTestCase):
    """The interface in the locale's language: es_ES.UTF-8, built into a
    folder of the test's own (localedef, LOCPATH), as no locale but C need
    be installed."""

    def spanish(self):
        if shutil.which("localedef") is None or not os.path.isdir("/usr/share/i18n/locales"):
            self.skipTest("the locale sources (Debian's locales) are not installed")
        folder = os.path.join(self.home, "locales")
        if not os.path.isdir(folder):
            os.mkdir(folder)
            subprocess.run(["localedef", "-i", "es_ES", "-f", "UTF-8",
                            os.path.join(folder, "es_ES.UTF-8")], check=True, capture_output=True)
        return {"LOCPATH": folder, "LC_ALL": "es_ES.UTF-8"}

    def menu_names(self):
        return {n["name"] for n in nodes(self.tree()) if n["role"] in ("menu", "menu item")}

    def test_the_menus_and_dialogs_read_in_spanish_and_the_day_as_ever(self):
        self.start("7/26/1995", **self.spanish())
        w = self.find_window(TITLE)
        self.menu_item("Escribir el texto del día")
        self.assertLessEqual({"Archivo", "Calcular", "Ver", "Ayuda", "Imprimir...", "Salir",
                              "Calcular fecha Zentrik...", "Normal", "Avanzada", "Teclas...",
                              "Acerca de..."}, self.menu_names())
        # The calendar's names and the oracle are the same in every locale.
        day = self.day("26 julio 1995, Kin 94, Hechicero Electrico Blanco")
        self.assertTrue(day["text"].startswith("Yo "))
        self.assertEqual(day["description"], "Vista normal")
        self.key(w, "alt+c")
        self.key(w, "c")
        self.find_window("Fecha gregoriana a convertir")
        self.find(lambda n: n["role"] == "text" and n["name"] == "Mes:", "the month field")
        self.find(lambda n: n["role"] == "push button" and n["name"] == "Cancelar", "Cancelar")
        self.shot_screen(w, "date-dialog-es.png")
        # A message box: its text, and its button in Qt's own translation.
        second = self.start(**self.spanish())
        box = self.find_window("Zoroz Idizuzivur")
        self.find(lambda n: n["name"] == "El programa ya está en ejecución.", "the message in Spanish")
        self.find(lambda n: n["role"] == "push button" and n["name"] == "Aceptar", "its Aceptar")
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(second), 0)

    def test_a_message_names_a_file_as_the_system_names_it(self):
        # The settings' folder has a name in UTF-8; the message around it is
        # the catalog's, in code page 1252: the box shows both as written.
        config = os.path.join(self.home, "configuración")
        os.makedirs(os.path.join(config, "zentrik"))
        settings = os.path.join(config, "zentrik", "zentrik.ini")
        with open(settings, "w") as f:
            f.write("[Options]\nAnimate=0\n")
        os.chmod(settings, 0o444)
        window = self.start("7/26/1995", XDG_CONFIG_HOME=config, **self.spanish())
        w = self.find_window(TITLE)
        self.settle(w)  # painted, so it takes keys
        self.key(w, "ctrl+q")
        box = self.find_window("Zoroz Idizuzivur")
        self.find(lambda n: n["name"] == 'La configuración no se guardó: no se puede escribir "'
                  + settings + '": es de solo lectura', "the message with the file's name")
        self.key(box, "Return")
        self.assertEqual(self.wait_exit(window), 0)

    def test_the_c_locale_keeps_the_english_texts_whatever_language_asks(self):
        self.start("7/26/1995", LC_ALL="C", LANGUAGE="es")
        self.find_window(TITLE)
        self.menu_item("Write Day's Text")
        self.assertLessEqual({"File", "Print...", "Print Preview...", "Exit", "Help", "Keys..."},
                            self.menu_names())


class SpokenByOrca(A11yTestCase):
    """What the Orca screen reader itself speaks as the day changes."""

    def setUp(self):
        if ORCA is None:
            self.skipTest("orca is not installed")
        if orca_running():
            self.skipTest("an Orca of this user runs already, and Orca runs once per user")
        super().setUp()
        self.start_window_manager()
        self.orca = Orca(self.home, self.env())
        self.addCleanup(self.orca.close)
        def started():
            if self.orca.process.poll() is not None:
                # Another Orca of this user started meanwhile (another suite).
                self.skipTest(f"Orca ended at its start (status {self.orca.process.returncode})")
            return any("Screen reader on" in t for _, t in self.orca.spoken())
        self.wait_for(started, timeout=30, what="Orca to start")

    def speech(self, start, after=0.0, timeout=20):
        """The time of Orca's first utterance after `after` that begins with start."""
        def heard():
            return next((at for at, text in self.orca.spoken()
                         if at >= after and text.startswith(start)), None)
        return self.wait_for(heard, timeout=timeout, what="Orca to say " + repr(start)
                             + "; it said " + repr([text for _, text in self.orca.spoken()]))

    def window_heard(self, w, day="1 enero 1995,"):
        """Waits for Orca to read the window w, whose day begins with day.
        Orca, busy with its own start, can miss a window's first activation;
        the keys box is then opened and closed, and Orca reads the day as the
        focus comes back to it (at most three times)."""
        since = 0.0
        for _ in range(3):
            try:
                self.speech("Normal view" if since == 0.0 else day, after=since, timeout=8)
                return
            except self.failureException:
                since = time.time()
                self.key(w, "F1")
                self.key(self.find_window("Zentrik Keys"), "Escape")
        self.fail("Orca never read the window")

    def open_menu(self, w, letter, first_item):
        """Opens a menu by Alt+letter, Alt held while the letter goes down
        and up, and waits for Orca to say its first item; the time the menu
        was asked for. Under a heavy load a synthetic Alt sometimes reaches
        Orca while the letter reaches no menu: the menu is then asked for
        again, at most three times."""
        for _ in range(3):
            pressed = time.time()
            self.x("xdotool", "windowfocus", "--sync", w, check=False)
            self.x("xdotool", "keydown", "alt")
            time.sleep(0.2)
            self.x("xdotool", "key", letter)
            time.sleep(0.2)
            self.x("xdotool", "keyup", "alt")
            try:
                self.speech(first_item, after=pressed, timeout=6)
                return pressed
            except self.failureException:
                self.key(w, "Escape")
        self.fail("the menu of Alt+" + letter + " never opened")

    def test_every_change_of_the_day_is_spoken(self):
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        self.window_heard(w)
        for keys, heard in (("Next", "2 enero 1995, Kin 149, Luna Rítmico Rojo"),
                            ("Prior", "1 enero 1995, Kin 148,"),
                            ("ctrl+Next", "14 enero 1995, Kin 161,")):
            pressed = time.time()
            self.key(w, keys)
            spoken = self.speech(heard, after=pressed)
            print(f"\n{keys} to Orca's speech of the new day: {spoken - pressed:.3f} s",
                  file=sys.stderr)
        # The date dialog's OK; a click on the day opens the dialog.
        self.x("xdotool", "mousemove", "--window", w, "160", "200", "click", "1")
        d = self.find_window("Enter Gregorian Date to Convert")
        time.sleep(0.3)
        self.x("xdotool", "windowfocus", "--sync", d, check=False)
        self.x("xdotool", "type", "--delay", "30", "7")
        self.key(d, "Tab")
        self.x("xdotool", "type", "--delay", "30", "26")
        chosen = time.time()
        self.key(d, "Return")
        self.speech("26 julio 1995, Kin 94,", after=chosen)
        # A second start's date, shown in the first window: heard as it
        # comes, or at the latest when the window manager gives the focus
        # back once the second start's box is closed. The box's OK is
        # clicked: a key the box takes is also sent to Orca, and the box's
        # process may end before Orca has answered for it.
        self.settle(w)
        second_started = time.time()
        second = self.start("7/28/1995")
        self.find_window("Zoroz Idizuzivur")
        ok = self.find(lambda n: n["role"] == "push button" and n["name"] == "OK"
                       and n.get("extents", [0, 0, 0, 0])[2] > 0, "the box's OK")
        x, y, width, height = ok["extents"]
        self.x("xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        self.assertEqual(self.wait_exit(second), 0)
        self.speech("28 julio 1995, Kin 96,", after=second_started)


    def test_the_keys_box_is_read_row_by_row_and_file_offers_the_text_export(self):
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        self.window_heard(w)
        opened = time.time()
        self.key(w, "F1")
        box = self.find_window("Zentrik Keys")
        self.speech("Keys and what they do:", after=opened)
        self.speech("List with 14 items.", after=opened)
        down = time.time()
        self.key(box, "Down")
        self.speech("Ctrl+PageDown, PageUp: 13 days on or back (a wavespell)", after=down)
        self.key(box, "Down", "Down", "Down")
        self.speech("Right, Left: As PageDown, PageUp, with Ctrl and Shift too", after=down)
        self.key(box, "End")
        self.speech("Escape, Ctrl+Q: Exit", after=down)
        closed = time.time()
        self.key(box, "Escape")
        self.speech("1 enero 1995, Kin 148,", after=closed)  # the focus back on the day
        # File > Write Day's Text, with its key, reached while Orca holds Insert.
        menu = self.open_menu(w, "f", "Print...")
        self.key(w, "Down")
        self.speech("Print Preview...", after=menu)
        self.key(w, "Down")
        self.speech("Write Day's Text", after=menu)
        self.key(w, "Return")
        export = os.path.join(self.home, "zk950101.txt")
        self.wait_for(lambda: os.path.exists(export), what="the text export")

    def test_the_print_preview_and_its_pages_are_spoken(self):
        self.write_settings("[Printing]\nCopies=2\n")
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        self.window_heard(w)  # the window's start is read whole
        self.settle(w)
        opened = self.open_menu(w, "f", "Print...")
        self.x("xdotool", "key", "v")
        preview = self.find_window("Print Preview")
        self.speech("Print Preview", after=opened)
        self.speech("Page 1 of 2", after=opened)
        turned = time.time()
        self.key(preview, "Next")
        self.speech("Page 2 of 2", after=turned)
        self.key(preview, "Escape")


class KeysAndClipboard(WindowTestCase):
    def test_ctrl_c_puts_the_days_text_on_the_clipboard_in_utf8(self):
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "Insert")  # the text export, for comparison
        export = os.path.join(self.home, "zk950101.txt")
        self.wait_for(lambda: os.path.exists(export), what="the text export")
        self.key(w, "ctrl+c")
        def clipboard():
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env(),
                               capture_output=True, timeout=10)
            return r.stdout if r.returncode == 0 and r.stdout else None
        copied = self.wait_for(clipboard, what="the clipboard")
        with open(export, "rb") as f:
            lines = f.read().decode("cp1252").split("\r\n")[:9]
        lines = [line.rstrip("\n") for line in lines]
        expected = [lines[0], "Kin : 148 *"] + lines[1:]
        self.assertEqual(copied.decode("utf-8").split("\n"), expected + [""])
        self.assertTrue(copied.startswith("Estrella Armónico Amarillo\nKin : 148 *\n______\n".encode()))
        # A day that is neither portal nor core: no mark, no trailing blank,
        # and line 7 stays, empty.
        self.key(w, "alt+c")
        self.key(w, "c")
        d = self.find_window("Enter Gregorian Date to Convert")
        time.sleep(0.3)
        self.x("xdotool", "windowfocus", "--sync", d, check=False)
        for field in ("7", "26", "1995"):
            self.x("xdotool", "type", field)
            self.x("xdotool", "key", "Tab")
        self.key(d, "Return")
        self.settle(w)
        self.key(w, "ctrl+c")
        self.wait_for(lambda: (clipboard() or b"").split(b"\n")[1] == b"Kin : 94",
                      what="the new day's kin line")
        self.assertEqual(clipboard().split(b"\n")[8:], [b"", b"26 julio 1995", b""])

    def test_f1_and_help_keys_show_the_keys_and_ctrl_q_ends_as_exit_does(self):
        p = self.start("7/26/1995")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "F1")
        box = self.find_window("Zentrik Keys")
        time.sleep(0.4)
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            self.shoot(box, os.path.join(out, "keys.png"))
        self.key(box, "Escape")
        self.wait_for(lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Zentrik Keys$"],
            env=self.env(), capture_output=True).stdout, what="the keys box to close")
        self.key(w, "alt+h")
        self.key(w, "k")
        box = self.find_window("Zentrik Keys")
        self.key(box, "Return")
        self.key(w, "alt+v")
        self.key(w, "a")
        self.settle(w)
        self.key(w, "ctrl+q")
        self.assertEqual(self.wait_exit(p), 0)
        self.assertIn("PaintSelect=2", self.settings())


if __name__ == "__main__":
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
