#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Time from a stepping key to the Orca screen reader's speech of the new
day: the window on a private X server with the accessibility bus and Orca
(speech off, its debug log read), as the window tests start them; PageDown
and PageUp in turn, RUNS times, each timed from the key's sending to the
log's line of the utterance that names the new day.

Usage: bench/orca_speech.py ZENTRIK [RUNS]
"""
import datetime
import os
import statistics
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
import xvfb_support  # noqa: E402
from a11y_window_test import SpokenByOrca  # noqa: E402
from xvfb_support import TITLE  # noqa: E402

RUNS = 20


class Bench(SpokenByOrca):
    def test_key_to_speech(self):
        self.start("1/1/1995")
        w = self.find_window(TITLE)
        self.speech("El Calendario Zentrik frame")
        self.settle(w)
        day = datetime.date(1995, 1, 1)
        months = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                  "septiembre", "octubre", "noviembre", "diciembre"]
        times = []
        for n in range(RUNS):
            key, step = ("Next", 1) if n % 2 == 0 else ("Prior", -1)
            day += datetime.timedelta(days=step)
            pressed = time.time()
            self.key(w, key)
            spoken = self.speech(f"{day.day} {months[day.month - 1]} {day.year},", after=pressed)
            times.append((spoken - pressed) * 1000)
            time.sleep(0.3)
        print(f"key to Orca's speech of the new day: median {statistics.median(times):.1f} ms, "
              f"min {min(times):.1f}, max {max(times):.1f} over {len(times)} keys")


if __name__ == "__main__":
    xvfb_support.ZENTRIK = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2:
        RUNS = int(sys.argv[2])
    unittest.main(argv=[sys.argv[0], "Bench.test_key_to_speech"], verbosity=0)
