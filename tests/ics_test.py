#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""zentrik --ics, run for real and read back by the distribution's iCalendar
library (python3-icalendar), which this project does not write.

Usage: ics_test.py [unittest names...]; ZENTRIK_EXE and ZENTRIK_CONSOLE_EXE
name the executables.
"""
import datetime
import os
import stat
import subprocess
import sys
import tempfile
import unittest

import icalendar

ZENTRIK = os.environ["ZENTRIK_EXE"]
CONSOLE = os.environ["ZENTRIK_CONSOLE_EXE"]
# A fixed locale and no display: the export needs neither.
BASE_ENV = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}


def run(args, env=None, timeout=120, **kwargs):
    full_env = dict(BASE_ENV)
    full_env.update(env or {})
    return subprocess.run([ZENTRIK] + args, env=full_env, capture_output=True, timeout=timeout,
                          **kwargs)


def export(args, env=None):
    """The calendar zentrik writes to standard output, as bytes."""
    result = run(["--ics", "-"] + args, env=env)
    if result.returncode != 0:
        raise AssertionError("zentrik %s: exit %d: %s" % (args, result.returncode,
                                                          result.stderr.decode()))
    return result.stdout


def events_of(data):
    calendar = icalendar.Calendar.from_ical(data)
    return calendar, list(calendar.walk("VEVENT"))


def us_date(day):
    return "%d/%d/%d" % (day.month, day.day, day.year)


_console_cache = {}


def console_text(day):
    """The summary and description the console edition's report gives for day."""
    if day not in _console_cache:
        out = subprocess.run([CONSOLE, us_date(day)], env=BASE_ENV, capture_output=True,
                             check=True, timeout=30).stdout.decode("utf-8")
        lines = out.split("\n")
        names, kin_line, sentences = lines[2], lines[3], lines[5:11]
        moon_date, kin_label = kin_line.split(", Kin : ")
        summary = "Kin : %s %s" % (kin_label.rstrip(), names)
        description = moon_date + "\n\n" + "\n".join(s for s in sentences if s)
        _console_cache[day] = (summary, description)
    return _console_cache[day]


def days_from(first, count):
    return [first + datetime.timedelta(days=i) for i in range(count)]


class ReadBack(unittest.TestCase):
    """260 days from 20 July 1995: the free day, portal and core days, a new year."""

    @classmethod
    def setUpClass(cls):
        cls.data = export(["7/20/1995"])
        cls.calendar, cls.events = events_of(cls.data)

    def test_calendar_properties(self):
        self.assertEqual(self.calendar["VERSION"], "2.0")
        self.assertIn("Zentrik", str(self.calendar["PRODID"]))

    def test_one_event_per_consecutive_day_by_default_260(self):
        expected = days_from(datetime.date(1995, 7, 20), 260)
        self.assertEqual([e["DTSTART"].dt for e in self.events], expected)
        for event in self.events:
            start, end = event["DTSTART"].dt, event["DTEND"].dt
            self.assertIs(type(start), datetime.date)  # all-day: VALUE=DATE
            self.assertEqual(end - start, datetime.timedelta(days=1))
            self.assertEqual(event["TRANSP"], "TRANSPARENT")
            self.assertIn("DTSTAMP", event)
            self.assertIn("Zentrik", event["CATEGORIES"].to_ical().decode())
        uids = [str(e["UID"]) for e in self.events]
        self.assertEqual(len(set(uids)), len(uids))

    def test_text_is_the_console_editions_of_each_day(self):
        for event in self.events:
            day = event["DTSTART"].dt
            summary, description = console_text(day)
            self.assertEqual(str(event["SUMMARY"]), summary, day)
            self.assertEqual(str(event["DESCRIPTION"]), description, day)

    def test_known_days(self):
        by_day = {e["DTSTART"].dt: e for e in self.events}
        free = by_day[datetime.date(1995, 7, 25)]
        self.assertEqual(str(free["SUMMARY"]), "Kin : 93 * Caminante de Cielos Lunar Rojo")
        self.assertTrue(str(free["DESCRIPTION"]).startswith("Un dia fuera del tiempo\n\n"))
        self.assertEqual(str(by_day[datetime.date(1995, 7, 26)]["SUMMARY"]),
                         "Kin : 94 Hechicero Electrico Blanco")
        self.assertEqual(str(by_day[datetime.date(1995, 8, 22)]["SUMMARY"]),
                         "Kin : 121 C Dragon Auto-Existente Rojo")
        # Accented letters come through as themselves.
        new_year = by_day[datetime.date(1996, 1, 1)]
        self.assertIn("R\u00edtmico", str(new_year["SUMMARY"]))
        first = by_day[datetime.date(1995, 12, 31)]
        self.assertIn("Arm\u00f3nico", str(first["SUMMARY"]))
        # Tone 6 is guided by its own seal.
        self.assertTrue(str(new_year["DESCRIPTION"]).endswith(
            "\nEstoy guiado por mi propio poder al doble."))


class Format(unittest.TestCase):
    """The bytes themselves: CR LF, folding at 75 octets, escaping."""

    @classmethod
    def setUpClass(cls):
        cls.data = export(["--days", "260", "1/1/1995"])

    def test_every_line_ends_in_cr_lf_and_fits_75_octets_whole_characters(self):
        self.assertTrue(self.data.endswith(b"END:VCALENDAR\r\n"))
        lines = self.data.split(b"\r\n")[:-1]
        for line in lines:
            self.assertNotIn(b"\n", line)
            self.assertNotIn(b"\r", line)
            self.assertLessEqual(len(line), 75, line)
            line.decode("utf-8")  # a fold never splits a character

    def test_long_lines_fold_and_unfold_to_the_escaped_text(self):
        unfolded = self.data.replace(b"\r\n ", b"").decode("utf-8").split("\r\n")
        descriptions = [l for l in unfolded if l.startswith("DESCRIPTION:")]
        longest = max(descriptions, key=lambda l: len(l.encode("utf-8")))
        self.assertGreater(len(longest.encode("utf-8")), 3 * 75)
        # Commas of the sentences and the line breaks are escaped; the reader
        # gives them back.
        self.assertTrue(descriptions[0].startswith(
            "DESCRIPTION:20 R\u00edtmico\\n\\nYo autorizo para embellezar\\,\\nOrdenando arte.\\n"),
            descriptions[0])
        _, events = events_of(self.data)
        text = str(events[0]["DESCRIPTION"])
        self.assertIn("para embellezar,\nOrdenando arte.\n", text)
        self.assertTrue(text.endswith("\nSoy un Portal de Activacion Galactico."))

    def test_a_fold_that_meets_an_accented_letter_comes_before_it(self):
        lines = self.data.split(b"\r\n")
        early = [(line, following) for line, following in zip(lines, lines[1:])
                 if following.startswith(b" ") and len(line) < 75]
        self.assertTrue(early)  # "intenci|\xc3\xb3n" and others in these days
        for line, following in early:
            self.assertEqual(len(line), 74)
            self.assertEqual(following[1] & 0xE0, 0xC0, following)  # a two-octet letter's lead


class Ranges(unittest.TestCase):
    def dates(self, args):
        return [e["DTSTART"].dt for e in events_of(export(args))[1]]

    def test_year_end_leap_day_one_day_and_to_inclusive(self):
        self.assertEqual(self.dates(["--days", "4", "12/30/1995"]),
                         days_from(datetime.date(1995, 12, 30), 4))
        self.assertEqual(self.dates(["--days", "1", "7/26/1995"]), [datetime.date(1995, 7, 26)])
        self.assertEqual(self.dates(["--to=7/26/1995", "7/26/1995"]),
                         [datetime.date(1995, 7, 26)])
        self.assertEqual(self.dates(["--to", "3/2/1996", "2/27/1996"]),
                         days_from(datetime.date(1996, 2, 27), 5))
        # A hundred years hold their leap days: 36525 days, the last 31 December
        # 2099 (counted in the bytes: the reader takes seconds for so many).
        century = export(["--days", "36525", "1/1/2000"])
        self.assertEqual(century.count(b"BEGIN:VEVENT\r\n"), 36525)
        self.assertEqual(century.count(b"DTSTART;VALUE=DATE:"), 36525)
        self.assertIn(b"DTSTART;VALUE=DATE:20991231\r\nDTEND;VALUE=DATE:21000101\r\n", century)
        self.assertIn(b"DTSTART;VALUE=DATE:20000229\r\n", century)
        self.assertNotIn(b"DTSTART;VALUE=DATE:21000101\r\n", century)

    def test_29_february_has_its_event_with_the_days_of_1_march(self):
        _, events = events_of(export(["--days", "3", "2/28/1996"]))
        feb28, feb29, mar1 = events
        self.assertEqual(feb29["DTSTART"].dt, datetime.date(1996, 2, 29))
        self.assertEqual(feb29["DTEND"].dt, datetime.date(1996, 3, 1))
        # The count skips the leap day: it has the kin and 13-moon date of 1 March.
        self.assertEqual(str(feb29["SUMMARY"]), str(mar1["SUMMARY"]))
        self.assertEqual(str(feb29["DESCRIPTION"]), str(mar1["DESCRIPTION"]))
        self.assertNotEqual(str(feb28["SUMMARY"]), str(feb29["SUMMARY"]))
        self.assertEqual((str(feb29["SUMMARY"]), str(feb29["DESCRIPTION"])),
                         console_text(datetime.date(1996, 2, 29)))
        self.assertNotEqual(feb29["UID"], mar1["UID"])

    def test_today_is_the_default_first_day(self):
        before = datetime.date.today()
        dates = self.dates(["--days", "2"])
        after = datetime.date.today()
        self.assertIn(dates[0], (before, after))

    def test_bad_ranges_are_refused_with_a_reason(self):
        cases = [
            (["--to", "7/25/1995", "7/26/1995"], "before the first day"),
            (["--days", "0", "7/26/1995"], "--days"),
            (["--days", "-3", "7/26/1995"], "--days"),
            (["--days", "ten"], "--days"),
            (["--days", "3", "--to", "8/1/1995"], "exclude"),
            (["2/30/1996"], "not a day"),
            (["--to", "2/29/1995", "1/1/1995"], "not a day"),
            (["--days", "2", "12/30/9999"], "past"),
            (["--style", "3"], "--print-to"),
        ]
        for args, reason in cases:
            result = run(["--ics", "-"] + args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stdout, b"", args)
            self.assertIn(reason, result.stderr.decode(), args)
        for args in (["--days", "3"], ["--to", "1/1/2000"]):
            result = run(args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn("--ics", result.stderr.decode())


class Identity(unittest.TestCase):
    def test_uids_stay_with_their_day_across_runs(self):
        first = events_of(export(["--days", "30", "12/1/1995"]))[1]
        second = events_of(export(["--days", "30", "12/15/1995"]))[1]
        uid_first = {e["DTSTART"].dt: str(e["UID"]) for e in first}
        uid_second = {e["DTSTART"].dt: str(e["UID"]) for e in second}
        common = set(uid_first) & set(uid_second)
        self.assertEqual(len(common), 16)
        for day in common:
            self.assertEqual(uid_first[day], uid_second[day])

    def test_a_fixed_source_date_epoch_gives_the_same_bytes(self):
        env = {"SOURCE_DATE_EPOCH": "1700000000"}
        one = export(["--days", "20", "7/26/1995"], env=env)
        two = export(["--days", "20", "7/26/1995"], env=env)
        self.assertEqual(one, two)
        self.assertIn(b"DTSTAMP:20231114T221320Z\r\n", one)


class Files(unittest.TestCase):
    """Written whole or not at all; never a target that is not a regular file."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_writes_the_file_without_a_display(self):
        target = self.path("zentrik.ics")
        env = {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":9999", "HOME": self.dir,
               "XDG_CONFIG_HOME": self.path("config")}
        result = run(["--ics", target, "--days", "5", "7/26/1995"], env=env, cwd=self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(target, "rb") as f:
            self.assertEqual(len(events_of(f.read())[1]), 5)
        self.assertEqual(sorted(os.listdir(self.dir)), ["zentrik.ics"])

    def test_failures_keep_the_old_file(self):
        target = self.path("old.ics")
        with open(target, "wb") as f:
            f.write(b"old contents")
        os.chmod(target, 0o640)
        result = run(["--ics", target, "--days", "0"])
        self.assertEqual(result.returncode, 2)
        result = run(["--ics", target, "--to", "1/1/1990", "1/1/1995"])
        self.assertEqual(result.returncode, 2)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"old contents")
        # A write that succeeds replaces it whole and keeps its mode.
        self.assertEqual(run(["--ics", target, "--days", "2", "1/1/1995"]).returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        with open(target, "rb") as f:
            self.assertEqual(len(events_of(f.read())[1]), 2)
        self.assertEqual(os.listdir(self.dir), ["old.ics"])

    def test_targets_that_are_not_regular_files_are_refused(self):
        fifo = self.path("fifo")
        os.mkfifo(fifo)
        link = self.path("link")
        os.symlink("/dev/null", link)
        folder = self.path("folder")
        os.mkdir(folder)
        for target in (fifo, link, folder):
            result = run(["--ics", target, "--days", "1", "1/1/1995"], timeout=30)
            self.assertEqual(result.returncode, 1, target)
            self.assertIn(target, result.stderr.decode())
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
        self.assertEqual(os.readlink(link), "/dev/null")
        self.assertEqual(os.listdir(folder), [])
        # A link to a regular file is followed; the link stays.
        real = self.path("real.ics")
        with open(real, "wb") as f:
            f.write(b"old")
        pointer = self.path("pointer.ics")
        os.symlink("real.ics", pointer)
        self.assertEqual(run(["--ics", pointer, "--days", "1", "1/1/1995"]).returncode, 0)
        self.assertTrue(os.path.islink(pointer))
        with open(real, "rb") as f:
            self.assertTrue(f.read().startswith(b"BEGIN:VCALENDAR\r\n"))

    def test_a_missing_directory_and_a_full_standard_output_fail(self):
        result = run(["--ics", self.path("no/such/dir.ics"), "--days", "1"])
        self.assertEqual(result.returncode, 1)
        self.assertIn("No such file or directory", result.stderr.decode())
        with open("/dev/full", "wb") as full:
            result = subprocess.run([ZENTRIK, "--ics", "-", "--days", "3000", "1/1/1995"],
                                    env=BASE_ENV, stdout=full, stderr=subprocess.PIPE,
                                    timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn("No space left on device", result.stderr.decode())


class Help(unittest.TestCase):
    def test_help_describes_the_export(self):
        out = run(["--help"]).stdout.decode()
        self.assertIn("--ics FILE", out)
        self.assertIn("--days N", out)
        self.assertIn("--to DATE", out)
        self.assertIn("File > Import", out)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)
