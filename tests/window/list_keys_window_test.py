#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The list-file keys in the real window on a private X server.

Shift+Delete with no list file and no folder: both are made, and the editor
named by VISUAL (a script that records its arguments) gets the path as its
one argument, started without a shell; without VISUAL, the desktop's
application for plain text (a desktop entry of the test's own, chosen in its
mimeapps.list) gets it. When no way opens an editor, a message box says so.

Usage: list_keys_window_test.py ZENTRIK_EXE [unittest arguments]
"""
import os
import shutil
import stat
import sys
import unittest

import xvfb_support
from xvfb_support import TITLE, WindowTestCase


class ListKeys(WindowTestCase):
    def test_shift_delete_makes_the_list_and_starts_the_editor(self):
        record = os.path.join(self.home, "argv.txt")
        editor = os.path.join(self.home, "fake-editor")
        with open(editor, "w") as f:
            f.write('#!/bin/sh\n{ echo "$#"; for a in "$@"; do echo "$a"; done; } > "%s.tmp"\n'
                    'mv "%s.tmp" "%s"\n' % (record, record, record))
        os.chmod(editor, 0o755)
        # A folder name a shell would act on.
        config = os.path.join(self.home, "my config; $(touch pwned)")
        os.rmdir(self.config)
        self.config = config
        self.start("7/26/1995", VISUAL=editor, EDITOR="")
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "shift+Delete")
        self.wait_for(lambda: os.path.exists(record), timeout=15, what=record)
        path = os.path.join(config, "zentrik", "zentrik.lst")
        with open(record) as f:
            self.assertEqual(f.read(), "1\n" + path + "\n")
        self.assertEqual(stat.S_IMODE(os.stat(config).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        self.assertEqual(os.path.getsize(path), 0)
        self.assertFalse(os.path.exists(os.path.join(self.home, "pwned")))

    def desktop_dirs(self):
        """The user's and the system's desktop entries, empty folders of the
        test's own: no application of this machine's is the handler."""
        data = os.path.join(self.home, "data")
        none = os.path.join(self.home, "none")
        os.makedirs(os.path.join(data, "applications"))
        return dict(XDG_DATA_HOME=data, XDG_DATA_DIRS=none, XDG_CONFIG_DIRS=none)

    def test_shift_delete_opens_the_desktops_application_for_plain_text(self):
        dirs = self.desktop_dirs()
        bin_dir = os.path.join(self.home, "bin")
        os.mkdir(bin_dir)
        for tool in ("sh", "mv"):
            os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
        record = os.path.join(self.home, "argv.txt")
        with open(os.path.join(bin_dir, "pad"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$#" "$@" > "%s.tmp"\nmv "%s.tmp" "%s"\n'
                    % (record, record, record))
        os.chmod(os.path.join(bin_dir, "pad"), 0o755)
        # An Exec that quotes with single quotes, as many entries do.
        with open(os.path.join(dirs["XDG_DATA_HOME"], "applications", "test-pad.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Pad\n"
                    "Exec=sh -c 'exec pad --from-entry \"$1\"' sh %f\n")
        with open(os.path.join(self.config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\ntext/plain=test-pad.desktop\n")
        p = self.start("7/26/1995", VISUAL="", EDITOR="", PATH=bin_dir, **dirs)
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "shift+Delete")
        self.wait_for(lambda: os.path.exists(record), timeout=15, what=record)
        path = os.path.join(self.config, "zentrik", "zentrik.lst")
        with open(record) as f:
            self.assertEqual(f.read(), "2\n--from-entry\n" + path + "\n")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)
        self.assertEqual(p.stderr.read(), b"")

    def test_shift_delete_says_why_no_editor_opened(self):
        # No application for plain text; EDITOR's terminal is missing: the
        # window tells.
        bin_dir = os.path.join(self.home, "bin")
        os.mkdir(bin_dir)
        os.makedirs(os.path.join(self.config, "zentrik"))
        with open(os.path.join(self.config, "zentrik", "zentrik.lst"), "w") as f:
            f.write("7/26/1995\n")
        p = self.start("7/26/1995", VISUAL="", EDITOR="vi", PATH=bin_dir, **self.desktop_dirs())
        w = self.find_window(TITLE)
        self.settle(w)
        self.key(w, "shift+Delete")
        box = self.find_window("Zoroz Idizuzivur")
        out = os.environ.get("ZENTRIK_SHOTS")
        if out:
            os.makedirs(out, exist_ok=True)
            self.shoot(box, os.path.join(out, "no-editor.png"))
        self.assertIsNone(p.poll())
        self.key(box, "Return")
        self.key(w, "Escape")
        self.assertEqual(self.wait_exit(p), 0)
        self.assertEqual(p.stderr.read(), b"")

if __name__ == "__main__":
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
