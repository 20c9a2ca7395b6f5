#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""zentrik-console --json and --format read back by real JSON tools.

Usage: day_output_test.py GROUP, with ZENTRIK_CONSOLE_EXE set. Stream.CENTURY
streams a hundred years of JSON Lines (Stream.1900 is 1900 to 1999) and
validates every object against docs/zentrik-day.schema.json with
python3-jsonschema and jq; Readme runs the README's examples (the status-bar
line, the prompt, the notification at login on a private D-Bus session with
a real notification daemon, the jq line); Manual reads the options back from
the manual page made from --help.
"""
import datetime
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
CONSOLE = os.environ["ZENTRIK_CONSOLE_EXE"]
ENV = dict(os.environ, LC_ALL="C.UTF-8")
with open(os.path.join(SOURCE, "docs", "zentrik-day.schema.json"), encoding="utf-8") as f:
    SCHEMA = json.load(f)
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)


def console(*args, check=True):
    r = subprocess.run([CONSOLE, *args], capture_output=True, env=ENV, timeout=120)
    if check:
        assert r.returncode == 0, (args, r.stderr)
    return r


def report_from(day):
    """The report the console prints for a day, told by its JSON object."""
    months = ["enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "augosto",
              "septiembre", "octubre", "noviembre", "diciembre"]
    y, m, d = (int(p) for p in day["date"].split("-"))
    moon = day["moon"] if day["free_day"] else f'{day["moon_day"]} {day["moon"]}'
    mark = " *" if day["portal"] else " C" if day["core"] else " "
    lines = [f"{d} {months[m - 1]} {y}", "", f'{day["seal"]} {day["tone"]} {day["color"]}',
             f'{moon}, Kin : {day["kin"]}{mark}', ""] + day["oracle"]
    return "\n".join(lines) + ("\n" if day["portal"] else "\n\n")


class Stream(unittest.TestCase):
    century = 1900

    def test_century(self):
        first, last = datetime.date(self.century, 1, 1), datetime.date(self.century + 99, 12, 31)
        out = console("--json", "--to", f"12/31/{last.year}", f"1/1/{first.year}").stdout
        self.assertTrue(out.endswith(b"\n"))
        lines = out.decode("utf-8").split("\n")[:-1]
        self.assertEqual(len(lines), (last - first).days + 1)
        keys = list(SCHEMA["properties"])
        day = first
        samples = []
        for i, line in enumerate(lines):
            obj = json.loads(line)
            errors = list(VALIDATOR.iter_errors(obj))
            self.assertEqual(errors, [], line)
            self.assertEqual(list(obj), keys)
            self.assertEqual(obj["date"], day.isoformat())
            if i % 997 == 0 or (day.month, day.day) in ((2, 29), (7, 25), (7, 26)) and day.year % 17 == 0:
                samples.append(obj)
            day += datetime.timedelta(days=1)
        # Sampled days against the report of the real program.
        for obj in samples:
            y, m, d = obj["date"].split("-")
            self.assertEqual(console(f"{m}/{d}/{y}").stdout.decode("utf-8"), report_from(obj))
        # jq reads the same stream: every object, the kin's seal and tone numbers.
        jq = subprocess.run(
            ["jq", "-n", "reduce inputs as $d ([0, 0]; [.[0] + 1, .[1] + "
             "(if ($d.kin - 1) % 20 + 1 == $d.seal_number and ($d.kin - 1) % 13 + 1 == $d.tone_number "
             "then 0 else 1 end)])"],
            input=out, capture_output=True, timeout=120, check=True)
        self.assertEqual(json.loads(jq.stdout), [len(lines), 0])

    def test_one_day_through_json_tool(self):
        for date in ("7/25/1995", "1/1/95", "2/30/1996", "8/22/1995"):
            out = console("--json", date).stdout
            tool = subprocess.run([sys.executable, "-m", "json.tool", "--json-lines"], input=out,
                                  capture_output=True, check=True)
            obj = json.loads(tool.stdout)
            self.assertEqual(list(VALIDATOR.iter_errors(obj)), [])
            self.assertEqual(out.count(b"\n"), 1)
            self.assertEqual(console(date).stdout.decode("utf-8"), report_from(obj))


def readme_examples():
    """The commands of the README's section on scripts, one per line."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("## Scripts, status bars and prompts"):]
    block = re.search(r"```sh\n(.*?)```", section, re.S).group(1)
    return [line for line in block.splitlines() if line and not line.startswith("#")]


class Readme(unittest.TestCase):
    def setUp(self):
        self.examples = readme_examples()
        self.bin = tempfile.mkdtemp()
        os.symlink(CONSOLE, os.path.join(self.bin, "zentrik-console"))
        self.env = dict(ENV, PATH=self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
        self.today = json.loads(console("--json").stdout)

    def tearDown(self):
        shutil.rmtree(self.bin)

    def example(self, word):
        found = [e for e in self.examples if word in e]
        self.assertEqual(len(found), 1, word)
        return found[0]

    def bash(self, script, **kw):
        return subprocess.run(["bash", "-c", script], capture_output=True, env=self.env,
                              timeout=60, **kw)

    def test_status_bar_line(self):
        r = self.bash(self.example("--format 'Kin {kin} {seal} {tone}'"))
        t = self.today
        self.assertEqual(r.stdout.decode(), f'Kin {t["kin"]} {t["seal"]} {t["tone"]}\n')

    def test_prompt(self):
        r = self.bash(self.example("PS1=") + '\necho "${PS1@P}"', cwd="/")
        mark = "#" if os.getuid() == 0 else "$"
        self.assertEqual(r.stdout.decode(), f'[kin {self.today["kin"]}] / {mark} \n')

    def test_portal_days_with_jq(self):
        r = self.bash(self.example("jq -r"), check=True)
        days = [json.loads(l) for l in console("--json", "--to", "12/31/2027", "1/1/2027").stdout.splitlines()]
        self.assertEqual(r.stdout.decode().split(), [d["date"] for d in days if d["portal"]])
        self.assertGreater(len(r.stdout.split()), 50)

    def test_notification_at_login(self):
        """notify-send on a private session bus, answered by dunst on a private X
        server; dbus-monitor shows what reached the daemon."""
        for tool in ("dbus-run-session", "dbus-monitor", "notify-send", "dunst", "Xvfb"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is missing")
        work = tempfile.mkdtemp()
        try:
            script = f"""
set -u
Xvfb :$1 -nolisten tcp >/dev/null 2>&1 & x=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$1 ] && break; sleep 0.1; done
export DISPLAY=:$1
dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" > {work}/bus 2>/dev/null & m=$!
printf '[global]\\n' > {work}/dunstrc
dunst -config {work}/dunstrc >/dev/null 2>&1 & d=$!
for i in $(seq 50); do dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true && break; sleep 0.1; done
{self.example("notify-send")}
status=$?
sleep 0.3
kill $m $d $x
exit $status
"""
            display = str(90 + os.getpid() % 400)
            r = subprocess.run(["dbus-run-session", "--", "bash", "-c", script, "bash", display],
                               capture_output=True, env=self.env, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(work, "bus"), encoding="utf-8") as f:
                bus = f.read()
        finally:
            shutil.rmtree(work)
        t = self.today
        self.assertIn("member=Notify", bus)
        summary = f'Kin {t["kin"]} {t["seal"]} {t["tone"]} {t["color"]}'
        body = "\n".join(t["oracle"])
        self.assertIn(f'string "{summary}"\n   string "{body}"', bus)


class Manual(unittest.TestCase):
    def test_help_and_manual_list_the_options(self):
        help_text = console("--help").stdout.decode()
        page = os.environ.get("ZENTRIK_CONSOLE_MAN")
        with gzip.open(page, "rt", encoding="utf-8") as f:
            roff = f.read()
        for option in ("--json", "--format", "--days", "--to"):
            self.assertIn("\n  " + option, help_text)
            self.assertIn("\\fB" + option.replace("-", "\\-") + "\\fR", roff)
        self.assertIn("zentrik\\-day.schema.json", roff)


if __name__ == "__main__":
    group = sys.argv[1]
    if group.startswith("Stream."):
        Stream.century = int(group.split(".")[1])
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Stream)
        if Stream.century != 1900:
            suite = unittest.TestSuite(t for t in suite if "century" in t.id())
    else:
        suite = unittest.defaultTestLoader.loadTestsFromName(group, sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
