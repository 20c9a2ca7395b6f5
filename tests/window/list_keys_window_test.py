#!/usr/bin/python3
"""The list-file keys in the real window on a private X server.

Shift+Delete with no list file and no folder: both are made, and the editor
named by VISUAL (a script that records its arguments) gets the path as its
one argument, started without a shell.

Usage: list_keys_window_test.py ZENTRIK_EXE [unittest arguments]
"""
import os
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


if __name__ == "__main__":
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
