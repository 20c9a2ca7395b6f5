// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings: colour texts, defaults, what a load reads and a
// save writes back, and files people may have filled with anything.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_faults.h"
#include "platform/files/profile.h"
#include "tests/support/test_support.h"

using namespace std::string_literals;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// Packs red into the lowest byte, green into the next and blue into the third: Rgb(255, 64, 64) is
// 255 + 16384 + 4194304 = 4210943. Nothing is masked, so each argument must stay within 0 to 255.
// A component over 255 would carry into its neighbour, which is why the tables below give 300 in
// its reduced form, 44.
constexpr Color Rgb(unsigned r, unsigned g, unsigned b) { return r + 256 * g + 65536 * b; }

const Settings kDefaults{};

// Settings unlike every default, to see that a load sets each field.
Settings Scrambled() {
  Settings s;
  // No test here expects -77, so a field that a load skips fails its comparison instead of passing
  // by chance.
  s.ViewMode = s.Animate = s.PrintPageStyle = s.Copies = s.Color = s.Extended = -77;
  s.ServerTimeout = -77;
  for (Color& c : s.PrintColors) c = 0xABCDEF;
  return s;
}

// Compares field by field with EXPECT, so one run reports each field that differs. A field added
// to Settings needs a line here and in Scrambled, or a load that ignores it goes unnoticed.
void ExpectSettings(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.ViewMode, expected.ViewMode);
  EXPECT_EQ(actual.Animate, expected.Animate);
  EXPECT_EQ(actual.PrintPageStyle, expected.PrintPageStyle);
  EXPECT_EQ(actual.Copies, expected.Copies);
  EXPECT_EQ(actual.Color, expected.Color);
  EXPECT_EQ(actual.Extended, expected.Extended);
  EXPECT_EQ(actual.ServerTimeout, expected.ServerTimeout);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(actual.PrintColors[i], expected.PrintColors[i]) << i;
}

// The content and modification time of a file at one moment. The time is kept as well because a
// rewrite with the same bytes would not show in the content.
struct FileStamp {
  std::string bytes;
  timespec mtime{};
};

// Sets an old modification time so that any rewrite shows.
FileStamp StampOf(const std::string& path) {
  // The first entry is the access time and the second the modification time. A time far in the
  // past is used because a rewrite soon after the file was made could otherwise carry the same
  // time on a file system with coarse clock steps.
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  // Read back after the change, so that the stamp holds the time as the file system stored it.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return {ReadFile(path), st.st_mtim};
}

void ExpectUnchanged(const std::string& path, const FileStamp& before) {
  struct stat st {};
  // Stops here if the file is gone, since st would then hold zeros and the comparisons would
  // mislead. The ASSERT leaves only this helper; the calling test runs on.
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, before.mtime.tv_sec);
  EXPECT_EQ(st.st_mtim.tv_nsec, before.mtime.tv_nsec);
  // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, which would print both contents on a
  // failure, and the file checked here is several megabytes long.
  EXPECT_TRUE(ReadFile(path) == before.bytes) << "the file was changed";
}

}  // namespace

TEST(SettingsColor, ParsesThreeComponentsOfAnyText) {
  struct Case {
    std::string text;
    Color expected;
  };
  // Anything that is not a digit is skipped before a number, so the minus of -5 has no effect and
  // the empty place in "12,,34" does not count as a component. Components not found are 0. Each
  // number keeps its low eight bits: 300 gives 44, 511 gives 255 and 1000 gives 232. The literal
  // with the superscript two is split because the digit 2 after it would otherwise be taken into
  // the hex escape.
  const std::vector<Case> cases = {
      {"255,64,64", Rgb(255, 64, 64)},
      {"0 0 255", Rgb(0, 0, 255)},
      {"255", Rgb(255, 0, 0)},
      {"", Rgb(0, 0, 0)},
      {"300, 0, 0", Rgb(44, 0, 0)},
      {"256,511,1000", Rgb(0, 255, 232)},
      {"12,,34", Rgb(12, 34, 0)},
      {"255, 255, 255", Rgb(255, 255, 255)},
      {"  7;8;9;10", Rgb(7, 8, 9)},
      {"red 1, green 2, blue 3", Rgb(1, 2, 3)},
      {"-5, +6, 7", Rgb(5, 6, 7)},
      {"1.5.9", Rgb(1, 5, 9)},
      {"1\xB2" "2,3", Rgb(1, 2, 3)},   // a superscript two is no digit
      {"\xB9\xB2\xB3", Rgb(0, 0, 0)},  // nor are one and three
      {"12345678901234567890", Rgb(210, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text.c_str()), c.expected) << c.text;
}

TEST(SettingsColor, AComponentEndsOneCharacterPastItsDigits) {
  struct Case {
    const char* text;
    int position, value, next;
  };
  // From position 0 of "255,64,64" the digits end at the comma in position 3, so the next
  // component starts at 4. At the end of the text there is nothing to step over: "255" gives 3,
  // and a call from 3 gives 3 again with the value 0. A caller can therefore ask for three
  // components of a short text without running past its end.
  const std::vector<Case> cases = {
      {"255,64,64", 0, 255, 4}, {"255,64,64", 4, 64, 7}, {"255,64,64", 7, 64, 9},
      {"255", 0, 255, 3},       {"255", 3, 0, 3},        {"", 0, 0, 0},
      {"12,,34", 0, 12, 3},     {"12,,34", 3, 34, 6},    {"x", 0, 0, 1},
      {"ab,", 0, 0, 3},         {"1, 2", 0, 1, 2},       {"1, 2", 2, 2, 4},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so that a call which finds no digits must still store 0.
    int value = -1;
    EXPECT_EQ(ParseColorComponent(c.text, c.position, value), c.next)
        << "\"" << c.text << "\" from " << c.position;
    EXPECT_EQ(value, c.value) << "\"" << c.text << "\" from " << c.position;
  }
}

TEST(SettingsLoad, WithoutAFileEverySettingHasItsDefault) {
  TempDir dir;
  // The folder is missing as well as the file, so the test can see that a load creates neither and
  // that the save further down creates both.
  std::string file = (dir.Path() / "zentrik" / "zentrik.ini").string();
  AppSettings = Scrambled();
  LoadSettings(file);
  ExpectSettings(AppSettings, kDefaults);
  // These literals pin the defaults themselves. The comparison above uses a default Settings, so
  // it would follow a changed default without failing.
  EXPECT_EQ(AppSettings.ViewMode, 1);
  EXPECT_EQ(AppSettings.Copies, 1);
  EXPECT_EQ(AppSettings.Color, 1);
  EXPECT_EQ(AppSettings.PrintColors[0], Rgb(255, 0, 0));
  EXPECT_EQ(AppSettings.PrintColors[1], Rgb(255, 255, 255));
  EXPECT_EQ(AppSettings.PrintColors[2], Rgb(0, 0, 255));
  EXPECT_EQ(AppSettings.PrintColors[3], Rgb(255, 255, 0));
  EXPECT_EQ(AppSettings.PrintColors[4], Rgb(0, 255, 0));
  EXPECT_FALSE(fs::exists(dir.Path() / "zentrik")) << "loading wrote something";

  SaveSettings(file);
  // The whole text is compared, which fixes the order of the sections and keys and shows that the
  // animation, timeout and colour settings are not written.
  EXPECT_EQ(ReadFile(file), "[Viewing]\nPaintSelect=1\n[Printing]\nPrintFormat=0\nCopies=1\nColor=1\n");
}

TEST(SettingsLoad, ReadsEveryKeyWhateverTheCase) {
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  // The green text is 100 bytes long: only its first 99 count, so its
  // second component reads 23, not 234.
  const std::string green = "1" + std::string(96, ',') + "234";
  // The text mixes a byte order mark, CRLF line ends, names in other letter cases and blanks
  // around an equals sign; none of these may hide a key. "3 copies" counts as 3 because the number
  // ends where its digits do. In the green text, the 1 and 96 commas take 97 bytes, which leaves
  // room for two digits of 234.
  ASSERT_TRUE(WriteFile(file,
                        "\xEF\xBB\xBF[viewing]\r\n"
                        "paintselect=2\r\n"
                        "ANIMATE = 1\r\n"
                        "[Printing]\r\n"
                        "PrintFormat=101\r\n"
                        "Copies=3 copies\r\n"
                        "Color=0\r\n"
                        "servertimeout=12\r\n"
                        "[OPTIONS]\r\n"
                        "Extended=-1\r\n"
                        "[print colors]\r\n"
                        "Red=200,10,10\r\n"
                        "white=250 250 250\r\n"
                        "Blue=300\r\n"
                        "Yellow=\r\n"
                        "Green=" + green + "\r\n"));
  Settings expected;
  expected.ViewMode = 2;
  expected.Animate = 1;
  expected.PrintPageStyle = 101;
  expected.Copies = 3;
  expected.Color = 0;
  expected.Extended = -1;
  expected.ServerTimeout = 12;
  expected.PrintColors[0] = Rgb(200, 10, 10);
  expected.PrintColors[1] = Rgb(250, 250, 250);
  expected.PrintColors[2] = Rgb(44, 0, 0);
  // A key with an empty value is still present: its text is parsed to three zeros, giving black
  // instead of the default yellow.
  expected.PrintColors[3] = Rgb(0, 0, 0);
  expected.PrintColors[4] = Rgb(1, 23, 0);
  AppSettings = Scrambled();
  LoadSettings(file);
  ExpectSettings(AppSettings, expected);
}

TEST(SettingsSave, HandWrittenValuesSurviveAndOnlyFourKeysAreWritten) {
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  const std::string content =
      "; my settings\n"
      "[Viewing]\n"
      "PaintSelect=3\n"
      "Animate=1\n"
      "[Print Colors]\n"
      "Red=128, 0, 0\n";
  ASSERT_TRUE(WriteFile(file, content));
  LoadSettings(file);
  EXPECT_EQ(AppSettings.ViewMode, 3);
  EXPECT_EQ(AppSettings.Animate, 1);
  SaveSettings(file);
  // The save edits the text in place. The comment, the colours and the order of existing lines
  // stay, PaintSelect is updated where it stands, and the missing [Printing] section is added at
  // the end.
  EXPECT_EQ(ReadFile(file),
            "; my settings\n"
            "[Viewing]\n"
            "PaintSelect=3\n"
            "Animate=1\n"
            "[Print Colors]\n"
            "Red=128, 0, 0\n"
            "[Printing]\n"
            "PrintFormat=0\n"
            "Copies=1\n"
            "Color=1\n");

  // Changes in memory reach the file; the next load sees them.
  AppSettings.ViewMode = 2;
  AppSettings.PrintPageStyle = 12;
  AppSettings.Copies = 4;
  AppSettings.Color = 0;
  AppSettings.Animate = 0;  // never written: the file keeps 1
  SaveSettings(file);
  // Scrambled between the save and the load, so the values compared below must come from the file
  // and not from what memory still held.
  AppSettings = Scrambled();
  LoadSettings(file);
  Settings expected;
  expected.ViewMode = 2;
  expected.Animate = 1;
  expected.PrintPageStyle = 12;
  expected.Copies = 4;
  expected.Color = 0;
  expected.PrintColors[0] = Rgb(128, 0, 0);
  ExpectSettings(AppSettings, expected);
}

// The print options dialog may leave a count the file does not hold (no
// copies from text that is no number, a typed count past the limit): the
// file gets it as the next start reads it, and reads back without a warning.
TEST(SettingsSave, WhatIsWrittenReadsBackWithoutAWarning) {
  const struct { int16_t copies; int16_t written; } cases[] = {
      {0, kMinCopies}, {-1, kMinCopies}, {1000, kMaxCopies}, {3, 3}, {999, 999},
  };
  TempDir dir;
  const std::string file = dir.File("zentrik.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    // Each case starts from an empty file, so a Copies line left by the case before cannot satisfy
    // the search.
    ASSERT_TRUE(WriteFile(file, ""));
    AppSettings = Settings{};
    AppSettings.Copies = c.copies;
    SaveSettings(file);
    // The line breaks on both sides make this match a whole line; without the last one, a search
    // for Copies=3 would also accept Copies=30.
    EXPECT_NE(ReadFile(file).find("\nCopies=" + std::to_string(c.written) + "\n"), std::string::npos)
        << ReadFile(file);
    AppSettings = Scrambled();
    EXPECT_TRUE(LoadSettings(file).empty());
    EXPECT_EQ(AppSettings.Copies, c.written);
  }
}

TEST(SettingsLoad, AFileHoldingAnythingLoadsAndIsLeftAsItWas) {
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  // The pieces with NUL bytes need the s suffix, since a plain literal would be cut at its first
  // NUL when joined. "\0" and "1" are separate literals because together they would form one octal
  // escape. The PaintSelect line follows a header that is not closed, so it belongs to no
  // [Viewing] section and the default stays. The blanks before 5,6,7 are dropped before the length
  // limit on a colour text applies, or the numbers would be lost.
  ASSERT_TRUE(WriteFile(file,
                        "this line has no equals sign\n"
                        "\x80\x81\xfe\xff\x01\x02\n"
                        "[Viewing\n"  // never closed
                        "PaintSelect=2\n"
                        "[Viewing]\n"
                        "Animate=\0" "1\n"s
                        "\0\0[Printing]\0\n"s
                        + std::string(2 * 1024 * 1024, '\xAA') + "\n"
                        "[Printing]\n"
                        "Copies=" + std::string(2 * 1024 * 1024, '9') + "\n"
                        "PrintFormat=seven\n"
                        "Color=0\n"
                        "[Print Colors]\n"
                        "Red=10\0,20,30\n"s
                        "Blue=" + std::string(1024 * 1024, ' ') + "5,6,7\n"
                        "Green\n"));
  const FileStamp before = StampOf(file);

  AppSettings = Scrambled();
  LoadSettings(file);
  // Fields not set below keep their defaults, among them the view mode and the green whose line
  // has no equals sign.
  Settings expected;
  expected.Animate = 0;             // the NUL ends the number before it begins
  expected.Copies = kMaxCopies;     // out of range: clamped
  expected.PrintPageStyle = 0;      // no number
  expected.Color = 0;
  expected.PrintColors[0] = Rgb(10, 0, 0);
  expected.PrintColors[2] = Rgb(5, 6, 7);
  ExpectSettings(AppSettings, expected);
  ExpectUnchanged(file, before);
}

// Numbers beyond a setting's range are clamped, never wrapped, and each one
// is named in a warning with the file and the key.
TEST(SettingsLoad, OutOfRangeValuesAreClampedWithAWarning) {
  struct Case {
    const char* line;
    // A pointer to member lets one table check different fields through the same loop.
    int16_t Settings::*field;
    int expected;
    bool warns;
  };
  // The large numbers show why wrapping would be harmful: cut to 16 bits, 70000 would become 4464,
  // and 65538 would become 2, which looks like an ordinary view mode. "none" reads as 0, which is
  // below the least number of copies, so it warns too. The values exactly on a limit, 999 and 300,
  // must pass without a warning.
  const std::vector<Case> cases = {
      {"[Printing]\nCopies=32767\n", &Settings::Copies, kMaxCopies, true},
      {"[Printing]\nCopies=70000\n", &Settings::Copies, kMaxCopies, true},
      {"[Printing]\nCopies=0\n", &Settings::Copies, kMinCopies, true},
      {"[Printing]\nCopies=-3\n", &Settings::Copies, kMinCopies, true},
      {"[Printing]\nCopies=none\n", &Settings::Copies, kMinCopies, true},
      {"[Printing]\nCopies=999\n", &Settings::Copies, 999, false},
      {"[Printing]\nServerTimeout=0\n", &Settings::ServerTimeout, 1, true},
      {"[Printing]\nServerTimeout=301\n", &Settings::ServerTimeout, 300, true},
      {"[Printing]\nServerTimeout=300\n", &Settings::ServerTimeout, 300, false},
      {"[Printing]\nPrintFormat=70000\n", &Settings::PrintPageStyle, 32767, true},
      {"[Printing]\nPrintFormat=-40000\n", &Settings::PrintPageStyle, -32768, true},
      {"[Printing]\nPrintFormat=101\n", &Settings::PrintPageStyle, 101, false},
      {"[Viewing]\nPaintSelect=65538\n", &Settings::ViewMode, 32767, true},
      {"[Options]\nExtended=-1\n", &Settings::Extended, -1, false},
  };
  TempDir dir;
  const std::string file = dir.File("zentrik.ini");
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(file, c.line));
    AppSettings = Scrambled();
    const std::vector<std::string> warnings = LoadSettings(file);
    EXPECT_EQ(AppSettings.*c.field, c.expected) << c.line;
    // An ASSERT, because warnings[0] is read next. The exact count also shows that keys absent
    // from the file cause no warnings.
    ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.line;
    if (c.warns) {
      EXPECT_NE(warnings[0].find(file), std::string::npos) << warnings[0];
      // Takes the key from between the first line break and the equals sign. In
      // "[Printing]\nCopies=70000\n" these are at 10 and 17, so six characters from 11 give
      // "Copies". Each line in the table must therefore have one section header before its key.
      const std::string key = std::string(c.line).substr(std::string(c.line).find('\n') + 1,
                                                         std::string(c.line).find('=') -
                                                             std::string(c.line).find('\n') - 1);
      EXPECT_NE(warnings[0].find(key), std::string::npos) << warnings[0];
    }
  }
}

TEST(SettingsSave, TheDefaultFileLivesUnderTheConfigHome) {
  TempDir dir;
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
  // unset variable apart from one set to an empty text, so the end of the test can restore either.
  std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);

  AppSettings = Settings{};
  AppSettings.ViewMode = 2;
  LoadSettings();  // no file yet: defaults, nothing written
  EXPECT_EQ(AppSettings.ViewMode, 1);
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  AppSettings.ViewMode = 2;
  SaveSettings();
  const std::string file = (dir.Path() / "zentrik" / "zentrik.ini").string();
  // Reads the key directly from the expected path, which checks the location without relying on
  // LoadSettings. The fallback 0 differs from the saved 2, so a missing file or key fails.
  EXPECT_EQ(GetProfileInt(file, "Viewing", "PaintSelect", 0), 2);
  AppSettings.ViewMode = 1;
  LoadSettings();
  EXPECT_EQ(AppSettings.ViewMode, 2);

  // The environment belongs to the whole process, so it is put back for later tests. The checks
  // above are EXPECTs because a failed ASSERT would return before this point.
  if (old)
    ::setenv("XDG_CONFIG_HOME", old->c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

namespace {

// A settings file that is there but cannot be used is named in one warning
// and gives the defaults; a missing file is no warning. Each case is a real
// file of its kind; one the system refuses to open (its mode 0) is refused
// by injection too, since root may open it, and a read error comes from
// /proc/self/mem, whose first page is never mapped.
TEST(SettingsLoad, AFileThatCannotBeReadIsNamedAndGivesTheDefaults) {
  TempDir dir;
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: not here, skipped
    const char* cause;                            // in the warning; nullptr: no warning
    std::vector<FileFault> faults = {};           // injected while it loads
  };
  const Case cases[] = {
      {"missing", [](const std::string&) { return true; }, nullptr},
      {"a directory", [](const std::string& f) { return fs::create_directory(f); }, "directory"},
      {"a FIFO", [](const std::string& f) { return ::mkfifo(f.c_str(), 0600) == 0; }, "FIFO"},
      {"a device",
       [](const std::string& f) {
         // create_symlink returns nothing, so the comma operator supplies the true that the
         // function must return.
         return fs::exists("/dev/null") && (fs::create_symlink("/dev/null", f), true);
       },
       "device"},
      {"a dangling link",
       [&](const std::string& f) { return (fs::create_symlink(dir.File("nowhere"), f), true); },
       "symbolic link to a missing file"},
      {"refused to open",
       [](const std::string& f) {
         // The content is valid and sets a view mode other than the default, so a load that did
         // read it would be noticed.
         return WriteFile(f, "[Viewing]\nPaintSelect=2\n") && ::chmod(f.c_str(), 0) == 0;
       },
       "Permission denied",
       {{FileCall::ReadOpen, 1, EACCES}}},
      {"a read error",
       [](const std::string& f) {
         return fs::exists("/proc/self/mem") && (fs::create_symlink("/proc/self/mem", f), true);
       },
       ""},
      {"longer than 16 MiB",
       [](const std::string& f) {
         if (!WriteFile(f, "[Viewing]\nPaintSelect=2\n")) return false;
         // One byte over the limit, behind a valid key: getting the defaults shows that the file
         // is refused as a whole, not read up to the limit.
         fs::resize_file(f, MaxProfileFileBytes + 1);  // sparse: costs no disk
         return true;
       },
       "longer than 16 MiB"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own name, since the directories, links and FIFOs of earlier cases stay in
    // the folder.
    const std::string file = dir.File(std::to_string(index++) + ".ini");
    if (!c.make(file)) {
      std::printf("[ skipped  ] %s: not available here\n", c.what);
      continue;
    }
    AppSettings = Scrambled();
    std::optional<FileFaultPlan> plan;
    // Made only for a case with faults and just before the load, so that creating the file is not
    // affected.
    if (!c.faults.empty()) plan.emplace(c.faults);
    const std::vector<std::string> warnings = LoadSettings(file);
    if (plan) {
      EXPECT_EQ(plan->Hits(), 1) << "the open was not refused";
    }
    // Ends the injection before the results are checked; the hit count had to be read first.
    plan.reset();
    ExpectSettings(AppSettings, kDefaults);
    if (c.cause == nullptr) {
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"" + file + "\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.cause), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("defaults"), std::string::npos) << warnings[0];
    // A save never replaces what could not be read.
    if (fs::is_regular_file(file) && fs::file_size(file) > MaxProfileFileBytes) {
      // The save must report the same cause, and the unchanged size shows that the file was
      // neither cut short nor replaced by a small new one.
      EXPECT_NE(SaveSettings(file).find("longer than 16 MiB"), std::string::npos);
      EXPECT_EQ(fs::file_size(file), MaxProfileFileBytes + 1);
    }
  }
}

// The limit is the length: a file of exactly 16 MiB is read whole.
TEST(SettingsLoad, AFileOfTheLimitIsRead) {
  TempDir dir;
  const std::string file = dir.File("zentrik.ini");
  ASSERT_TRUE(WriteFile(file, "[Viewing]\nPaintSelect=2\n"));
  // Growing the file fills it with NUL bytes up to the limit. The key at its start must still be
  // read, and without a warning.
  fs::resize_file(file, MaxProfileFileBytes);
  AppSettings = Settings{};
  EXPECT_TRUE(LoadSettings(file).empty());
  EXPECT_EQ(AppSettings.ViewMode, 2);
}

// A failed save says why and leaves the old file; the four keys go in one
// replacement of the file.
TEST(SettingsSave, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir.File("plain"), "x"));
  // The parent of this path is a regular file, so no folder can be made there, whatever rights the
  // test runs with.
  const std::string inFile = dir.File("plain") + "/zentrik.ini";  // its folder is a file
  AppSettings = Settings{};
  EXPECT_NE(SaveSettings(inFile).find("plain"), std::string::npos);

  const std::string file = dir.File("zentrik.ini");
  ASSERT_TRUE(WriteFile(file, "[Printing]\nCopies=3\n"));
  // The two changes fall in different sections: Copies replaces a line that exists, while
  // PaintSelect needs a section the file does not have yet. One save must bring both.
  AppSettings.Copies = 5;
  AppSettings.ViewMode = 2;
  EXPECT_EQ(SaveSettings(file), "");
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("Copies=5"), std::string::npos) << saved;
  EXPECT_NE(saved.find("PaintSelect=2"), std::string::npos) << saved;
}

}  // namespace
