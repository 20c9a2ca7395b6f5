// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-file layer on real files in temporary directories: reading,
// writing that keeps every other byte, names matched without regard to case,
// hostile content, atomic replacement and the settings file's place.
#include "platform/files/profile.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using namespace std::string_literals;
using test_support::ReadFile;
using test_support::Entries;
using test_support::ModeOf;
using test_support::TempDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// "k0", "k1", ...: one key per case.
std::string CaseKey(size_t i) { return std::string("k").append(std::to_string(i)); }

// The three bytes of the UTF-8 byte order mark. It is a std::string, so the cases below can join
// it to literals with +.
const std::string kBom = "\xEF\xBB\xBF";

}  // namespace

// All cases share one file, each value under its own key (k0, k1, ...). The default of 77 is no
// case's expected number, so text that holds no number (0) is told apart from a key that was not
// found (77).
TEST(ProfileRead, IntegerTakesTheNumberAtTheStartOfTheValue) {
  struct Case {
    const char* text;
    int expected;
  };
  // Leading blanks are skipped, then one sign may come directly before the digits, and reading
  // stops at the first other character: "12abc" gives 12, "0x1F" stops at the x and gives 0, and
  // "- 5" gives 0 because a blank follows the sign. Numbers beyond the range of int stop at
  // INT_MAX or INT_MIN instead of wrapping round.
  const std::vector<Case> cases = {
      {"12", 12},           {"12abc", 12},        {"-5", -5},          {"+8", 8},
      {"abc", 0},           {"", 0},              {"   42", 42},       {"\t 3 \t", 3},
      {"- 5", 0},           {"0x1F", 0},          {"3.9", 3},          {"007", 7},
      {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  TempDir dir;
  std::string file = dir.File("n.ini");
  std::string content = "[Numbers]\n";
  for (size_t i = 0; i < cases.size(); ++i)
    content.append(CaseKey(i)).append("=").append(cases[i].text).append("\n");
  ASSERT_TRUE(WriteFile(file, content));

  for (size_t i = 0; i < cases.size(); ++i) {
    std::string key = CaseKey(i);
    EXPECT_EQ(GetProfileInt(file, "Numbers", key.c_str(), 77), cases[i].expected)
        << "value \"" << cases[i].text << "\"";
  }
  // A missing key, section or file, and a path that is no file, each give back the caller's
  // default. The defaults differ, so a result can only come from its own call.
  EXPECT_EQ(GetProfileInt(file, "Numbers", "missing", 77), 77);
  EXPECT_EQ(GetProfileInt(file, "Other", "k0", -3), -3);
  EXPECT_EQ(GetProfileInt(dir.File("none.ini"), "Numbers", "k0", 5), 5);
  EXPECT_EQ(GetProfileInt(dir.Path().string(), "Numbers", "k0", 6), 6);  // a directory
}

// A key that is present with nothing after the equals sign reads as an empty string, not as the
// default; only a key that is absent gives the default.
TEST(ProfileRead, StringIsTheTrimmedValueOrTheDefault) {
  TempDir dir;
  std::string file = dir.File("s.ini");
  // The first equals sign ends the key, so "Equals=a=b" reads as "a=b". A semicolon or # starts a
  // comment only at the start of a line: after a value it belongs to the value, as do quotation
  // marks.
  ASSERT_TRUE(WriteFile(file,
                        "[Print Colors]\n"
                        "Red =  10, 20, 30 \t\n"
                        "Empty=\n"
                        "Equals=a=b\n"
                        "; Blue=1, 2, 3\n"
                        "# Green=4, 5, 6\n"
                        "White=\"quoted\" ; kept\n"));
  struct Case {
    const char* key;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{"Red", "10, 20, 30"},
                                         {"Empty", ""},
                                         {"Equals", "a=b"},
                                         {"Blue", "default"},
                                         {"Green", "default"},
                                         {"White", "\"quoted\" ; kept"},
                                         {"Yellow", "default"}})
    EXPECT_EQ(GetProfileString(file, "Print Colors", c.key, "default"), c.expected) << c.key;
  EXPECT_EQ(GetProfileString(dir.File("none.ini"), "Print Colors", "Red", "255, 0, 0"),
            "255, 0, 0");
}

// Case and the blanks around names do not matter, but the rest of a name must match in full:
// "Viewings" is not "Viewing", and "Paint Select" is not "PaintSelect".
TEST(ProfileRead, SectionAndKeyMatchAsPeopleWriteThem) {
  struct Case {
    std::string content;
    int expected;  // Viewing/PaintSelect, -1 when not found
  };
  // The last case has two of the mark's three bytes. That is no mark, so they stay as text before
  // the bracket, the first line is no header, and PaintSelect is in no section.
  const std::vector<Case> cases = {
      {"[Viewing]\nPaintSelect=2\n", 2},
      {"[viewing]\npaintselect=2\n", 2},
      {"[VIEWING]\nPAINTSELECT=2\n", 2},
      {"  [ Viewing ]  ; view\n  PaintSelect = 2\n", 2},
      {"[ViEwInG]\r\npAiNtSeLeCt=2\r\n", 2},
      {kBom + "[Viewing]\r\nPaintSelect=2\r\n", 2},
      {"[Viewing]\nPaintSelect=2", 2},  // no line end at the end of the file
      {"[Other]\nPaintSelect=9\n[Viewing]\nPaintSelect=2\n", 2},
      {"[Viewing]\nPaintSelect=2\nPaintSelect=5\n", 2},           // the first wins
      {"[Viewing]\n[Printing]\n[Viewing]\nPaintSelect=2\n", 2},  // a section in two parts
      {"PaintSelect=2\n[Viewing]\n", -1},  // before any section: in none
      {"[Viewings]\nPaintSelect=2\n", -1},
      {"[Viewing]\nPaint Select=2\n", -1},
      {"[Viewing]\n;PaintSelect=2\n", -1},
      {"[Viewing]\n[Printing]\nPaintSelect=2\n", -1},
      {kBom + kBom + "[Viewing]\nPaintSelect=2\n", -1},  // one mark only; then it is text
      {"\xEF\xBB[Viewing]\nPaintSelect=2\n", -1},
  };
  TempDir dir;
  std::string file = dir.File("c.ini");
  for (const Case& c : cases) {
    // Every case overwrites the same path, so a reader that held on to the contents of an earlier
    // case would fail here.
    ASSERT_TRUE(WriteFile(file, c.content));
    EXPECT_EQ(GetProfileInt(file, "Viewing", "PaintSelect", -1), c.expected) << c.content;
  }
}

TEST(ProfileRead, HostileContentNeitherCrashesNorHidesLaterKeys) {
  TempDir dir;
  std::string file = dir.File("h.ini");
  // The s suffix keeps the NUL bytes: without it, a string built from such a literal would end at
  // its first NUL and the lines after it would never reach the file.
  const std::string content =
      "[Viewing]\n"
      "no equals sign here\n"
      "\x01\x02\xff\xfe\x80 binary \x7f\n"
      "Pa\0intSelect=9\n"s
      "Animate=1\0garbage\n"s
      + std::string(2 * 1024 * 1024, 'x') + "\n"
      + "Long=" + std::string(2 * 1024 * 1024, '7') + "\n"
      + "=no key\n"
      "[Printing\n"  // never closed: no header, so the keys below stay in Viewing
      "Copies=4\n"
      "\0\0\0\n"s
      "[Printing]\n"
      "Color=0\n"
      "Extended=1";  // the last line has no line end
  ASSERT_TRUE(WriteFile(file, content));

  // The line "Pa\0intSelect=9" must not pass for PaintSelect, so the default comes back.
  EXPECT_EQ(GetProfileInt(file, "Viewing", "PaintSelect", 1), 1);
  EXPECT_EQ(GetProfileInt(file, "Viewing", "Animate", 0), 1);
  // Two million digits are read as one number that stops at INT_MAX; the length of a line does not
  // cut it off or push the later keys out of reach.
  EXPECT_EQ(GetProfileInt(file, "Viewing", "Long", 0), INT_MAX);
  EXPECT_EQ(GetProfileInt(file, "Viewing", "Copies", 1), 4);
  // "Copies=4" follows the unclosed "[Printing" and so belongs to Viewing; the real Printing
  // section has no Copies and gives the default 1.
  EXPECT_EQ(GetProfileInt(file, "Printing", "Copies", 1), 1);
  EXPECT_EQ(GetProfileInt(file, "Printing", "Color", 1), 0);
  EXPECT_EQ(GetProfileInt(file, "Printing", "Extended", 0), 1);
  // A NUL inside a value does not end it: the string has all nine bytes, while the integer read of
  // the same key stopped at the NUL and gave 1.
  EXPECT_EQ(GetProfileString(file, "Viewing", "Animate", ""), "1\0garbage"s);
  EXPECT_EQ(ReadFile(file), content);
}

// Each case compares the whole file, byte for byte, with what is expected, then reads the value
// back by the names it was written with.
TEST(ProfileWrite, ChangesOnlyTheLineItMustAndKeepsEveryOtherByte) {
  // The text has what a careless rewrite would lose: blanks around a value, a section name in
  // lower case, an indented key, an empty line between sections and a comment at the end.
  const std::string crlf =
      "; Zentrik settings\r\n"
      "[Viewing]\r\n"
      "PaintSelect = 1 \r\n"
      "Animate=1\r\n"
      "\r\n"
      "[printing]\r\n"
      "  copies=3\r\n"
      "Color=1\r\n"
      "# end\r\n";
  struct Case {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // New lines take the line end the file already uses. Where there is none to copy, as in an empty
  // file or one that holds only "[A]\r", a plain line feed is used. A last line without an end is
  // given one first, so "[A]\nk=1" plus j=2 does not become "k=1j=2".
  const std::vector<Case> cases = {
      // In place, keeping the key's own spelling and the blanks before the value.
      {crlf, "Viewing", "PaintSelect", "2",
       "; Zentrik settings\r\n[Viewing]\r\nPaintSelect = 2 \r\nAnimate=1\r\n\r\n"
       "[printing]\r\n  copies=3\r\nColor=1\r\n# end\r\n"},
      {crlf, "Printing", "Copies", "15",
       "; Zentrik settings\r\n[Viewing]\r\nPaintSelect = 1 \r\nAnimate=1\r\n\r\n"
       "[printing]\r\n  copies=15\r\nColor=1\r\n# end\r\n"},
      {crlf, "Printing", "Color", "",
       "; Zentrik settings\r\n[Viewing]\r\nPaintSelect = 1 \r\nAnimate=1\r\n\r\n"
       "[printing]\r\n  copies=3\r\nColor=\r\n# end\r\n"},
      // A new key after the last key line of its section, with the file's line end.
      {crlf, "Viewing", "Extra", "7",
       "; Zentrik settings\r\n[Viewing]\r\nPaintSelect = 1 \r\nAnimate=1\r\nExtra=7\r\n\r\n"
       "[printing]\r\n  copies=3\r\nColor=1\r\n# end\r\n"},
      {crlf, "PRINTING", "PrintFormat", "4",
       "; Zentrik settings\r\n[Viewing]\r\nPaintSelect = 1 \r\nAnimate=1\r\n\r\n"
       "[printing]\r\n  copies=3\r\nColor=1\r\nPrintFormat=4\r\n# end\r\n"},
      // A new section at the end of the file.
      {crlf, "Options", "Extended", "1", crlf + "[Options]\r\nExtended=1\r\n"},
      {"[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2\n"},
      {"[A]\nk=1", "B", "x", "1", "[A]\nk=1\n[B]\nx=1\n"},
      {"[A]\n", "A", "k", "1", "[A]\nk=1\n"},
      {"[A] ; first\n; note\n[B]\n", "A", "k", "1", "[A] ; first\nk=1\n; note\n[B]\n"},
      {"", "A", "k", "1", "[A]\nk=1\n"},
      // Keys before any section are in none; a "[" never closed is no header.
      {"top=1\n[A]\n", "A", "top", "2", "top=1\n[A]\ntop=2\n"},
      {"[A\nk=1\n", "A", "k", "2", "[A\nk=1\n[A]\nk=2\n"},
      // A section in two parts: the key where it is, a new key in the first part.
      {"[A]\nk=1\n[B]\n[A]\nj=2\n", "A", "j", "3", "[A]\nk=1\n[B]\n[A]\nj=3\n"},
      {"[A]\nk=1\n[B]\n[A]\nj=2\n", "A", "n", "4", "[A]\nk=1\nn=4\n[B]\n[A]\nj=2\n"},
      // A last line ending in a lone carriage return keeps it: a line feed
      // after it makes the two one line end.
      {"[A]\r\nk=1\r", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
      {"[A]\r\nk=1\r", "A", "k", "2", "[A]\r\nk=2\r"},
      {"[A]\nk=1\r", "B", "x", "1", "[A]\nk=1\r\n[B]\nx=1\n"},
      {"[A]\r", "A", "k", "1", "[A]\r\nk=1\n"},
      // The byte order mark stays.
      {kBom + "[A]\r\nk=1\r\n", "a", "K", "2", kBom + "[A]\r\nk=2\r\n"},
      {kBom, "A", "k", "1", kBom + "[A]\nk=1\n"},
      // Binary bytes, NUL bytes and a long line elsewhere are kept.
      {"[A]\n\xff\0\x01\n"s + std::string(100000, 'z') + "\nk=1\n", "A", "k", "9",
       "[A]\n\xff\0\x01\n"s + std::string(100000, 'z') + "\nk=9\n"},
  };
  TempDir dir;
  std::string file = dir.File("w.ini");
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(file, c.before));
    EXPECT_TRUE(WriteProfileString(file, c.section, c.key, c.value))
        << c.section << "/" << c.key << " in " << c.before;
    EXPECT_EQ(ReadFile(file), c.after) << c.section << "/" << c.key << " in " << c.before;
    // The default "?" shows that the empty value written to Color was found as an empty value, not
    // taken for a missing key.
    EXPECT_EQ(GetProfileString(file, c.section, c.key, "?"), c.value);
  }
  // Only the settings file may remain after all the writes; a temporary left behind by one of them
  // would show up here.
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"w.ini"});
}

TEST(ProfileWrite, WritingTheSameValueAgainChangesNothing) {
  TempDir dir;
  std::string file = dir.File("w.ini");
  // The value to replace is just the text between the blanks, so writing "5" over "   5  " must
  // keep the three blanks before it and the two after. The two lines also end differently, and
  // neither end may be made to match the other.
  const std::string content = "[A]\nk=   5  \nj =\t x y\r\n";
  ASSERT_TRUE(WriteFile(file, content));
  // Several rounds catch a change that builds up, such as a blank or a line added by each write.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(WriteProfileString(file, "A", "k", "5"));
    EXPECT_TRUE(WriteProfileString(file, "A", "j", "x y"));
    EXPECT_EQ(ReadFile(file), content) << "round " << round;
  }
}

// Neither "a" nor "b" exists before the first write. The second write finds the file there and
// must add its section to it, not start afresh.
TEST(ProfileWrite, CreatesTheFileAndItsDirectories) {
  TempDir dir;
  std::string file = (dir.Path() / "a" / "b" / "zentrik.ini").string();
  ASSERT_TRUE(WriteProfileString(file, "Viewing", "PaintSelect", "1"));
  ASSERT_TRUE(WriteProfileString(file, "Printing", "Copies", "2"));
  EXPECT_EQ(ReadFile(file), "[Viewing]\nPaintSelect=1\n[Printing]\nCopies=2\n");
  // Every directory made on the way is open to its owner alone, not just the innermost one.
  EXPECT_EQ(ModeOf((dir.Path() / "a").string()), 0700u);
  EXPECT_EQ(ModeOf((dir.Path() / "a" / "b").string()), 0700u);
  EXPECT_EQ(Entries(dir.Path() / "a" / "b"), std::set<std::string>{"zentrik.ini"});
}

// Replacing a file with a new one would normally lose its permissions, and replacing a link's own
// path would turn the link into a plain file. The writer has to carry the mode over and put the
// new text where the link points.
TEST(ProfileWrite, KeepsPermissionsAndWritesThroughALink) {
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  ASSERT_TRUE(WriteFile(file, "[Viewing]\nPaintSelect=1\n"));
  // 0640 is a mode that a newly made file would not usually have, so finding it afterwards shows
  // that it was taken from the old file.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(WriteProfileString(file, "Viewing", "PaintSelect", "2"));
  EXPECT_EQ(ModeOf(file), 0640u);

  // A settings file kept elsewhere and linked into place stays linked.
  std::string link = dir.File("link.ini");
  fs::create_symlink(file, link);
  ASSERT_TRUE(WriteProfileString(link, "Viewing", "PaintSelect", "3"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(file), "[Viewing]\nPaintSelect=3\n");
  // The link and its target are both still there, with no temporary beside them.
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"zentrik.ini", "link.ini"}));
}

// A refused write returns false and leaves the file as it was; the text is not trimmed or escaped
// to make it fit.
TEST(ProfileWrite, RefusesTextThatWouldChangeTheFileStructure) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each text would be read back as something else: a line break starts a new line, "Paint=Select"
  // would be the key Paint, a key starting with "[" or ";" would be a header or a comment, and
  // "View]ing" would close its header early. Null pointers are refused too; they do not delete a
  // key or a section, as they do in the Windows profile calls.
  const std::vector<Case> cases = {
      {"Viewing", "PaintSelect", "1\nAnimate=1"},
      {"Viewing", "PaintSelect", "1\r\n[Options]"},
      {"Viewing", "PaintSelect", "1\r"},
      // Reads remove blanks around a value: such a value could not be read back.
      {"Viewing", "PaintSelect", " 1"},
      {"Viewing", "PaintSelect", "1\t"},
      {"Viewing", "Paint=Select", "1"},
      {"Viewing", "Paint\nSelect", "1"},
      {"Viewing", "[Options]", "1"},
      {"Viewing", ";PaintSelect", "1"},
      {"Viewing", "", "1"},
      {"Viewing", " PaintSelect", "1"},
      {"View]ing", "PaintSelect", "1"},
      {"Vie\nwing", "PaintSelect", "1"},
      {"", "PaintSelect", "1"},
      {" Viewing", "PaintSelect", "1"},
      {nullptr, "PaintSelect", "1"},
      {"Viewing", nullptr, "1"},
      {"Viewing", "PaintSelect", nullptr},
  };
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  const std::string content = "[Viewing]\r\nPaintSelect=2\r\n";
  ASSERT_TRUE(WriteFile(file, content));
  for (const Case& c : cases) {
    // The message replaces null pointers with text, because streaming a null const char* is
    // undefined behaviour.
    EXPECT_FALSE(WriteProfileString(file, c.section, c.key, c.value))
        << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)") << "="
        << (c.value ? c.value : "(null)");
  }
  EXPECT_EQ(ReadFile(file), content);
  // The text is refused before anything is created: no new.ini may appear in the listing below.
  EXPECT_FALSE(WriteProfileString(dir.File("new.ini"), "Viewing", "PaintSelect", "1\n"));
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"zentrik.ini"});
}

// The file system refuses the new file part way through (as a full disk
// would): the old file stays whole and no temporary is left.
TEST(ProfileWrite, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  std::string file = dir.File("zentrik.ini");
  // About 8,000 bytes, roughly twice the 4,096 byte limit set below, so the new copy cannot be
  // written in full although its start fits.
  const std::string content = "[Viewing]\nPaintSelect=1\n; " + std::string(8000, '-') + "\n";
  ASSERT_TRUE(WriteFile(file, content));

  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user can raise
  // the soft one again afterwards.
  rlimit small = saved;
  small.rlim_cur = 4096;
  // Going over the limit raises SIGXFSZ, which by default ends the process. It is ignored before
  // the limit is set, so the write fails with an error that the writer can report.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit and the signal handler are restored, since
  // the limit holds for every file this process writes, test output included.
  bool written = WriteProfileString(file, "Viewing", "PaintSelect", "2");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(file), content);
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"zentrik.ini"});
}

TEST(ProfileWrite, AReadOnlyDirectoryLeavesTheOldFileWhole) {
  TempDir dir;
  fs::path sub = dir.Path() / "ro";
  fs::create_directory(sub);
  std::string file = (sub / "zentrik.ini").string();
  const std::string content = "[Viewing]\r\nPaintSelect=1\r\n";
  ASSERT_TRUE(WriteFile(file, content));
  // Without write permission on the directory, no file can be created in it or renamed over
  // another.
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);  // the child may reach sub
  // Run as an ordinary user, whom the directory's permissions bind.
  int failures = test_support::RunInChildUnprivileged(sub, [&] {
    // One write changes a value in place and the other adds a section. The sum of the two results
    // is 0 only if both were refused, and that is the one outcome reported as 0.
    int wrote = WriteProfileString(file, "Viewing", "PaintSelect", "2");
    wrote += WriteProfileString(file, "Options", "Extended", "1");
    return wrote == 0 ? 0 : 1;
  });
  ::chmod(sub.c_str(), 0755);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(ReadFile(file), content);
  EXPECT_EQ(Entries(sub), std::set<std::string>{"zentrik.ini"});
}

// The first two paths need a directory where a regular file stands, the third names a directory,
// and the last is empty. The checks after the loop make sure that the failed attempts changed
// nothing and left nothing behind.
TEST(ProfileWrite, PathsThatCannotHoldTheFileFail) {
  TempDir dir;
  std::string regular = dir.File("regular");
  ASSERT_TRUE(WriteFile(regular, "not a directory\n"));
  fs::create_directory(dir.Path() / "adir");

  for (const std::string& path : {regular + "/zentrik.ini", regular + "/sub/zentrik.ini",
                                  dir.File("adir"), std::string()})
    EXPECT_FALSE(WriteProfileString(path, "Viewing", "PaintSelect", "1")) << path;
  EXPECT_EQ(ReadFile(regular), "not a directory\n");
  EXPECT_TRUE(fs::is_empty(dir.Path() / "adir"));
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"regular", "adir"}));
}

// A write never makes a file the reader refuses: one that would grow past
// the limit is left as it was, and the error says why.
TEST(ProfileWrite, AFileAtTheLimitIsNotMadeLonger) {
  TempDir dir;
  const std::string file = dir.File("zentrik.ini");
  const std::string head = "[Viewing]\nPaintSelect=1\n; ";
  // The dashes fill what the head and the final line feed leave, hence the - 1, so the file is
  // exactly as long as the limit allows.
  const std::string content = head + std::string(MaxProfileFileBytes - head.size() - 1, '-') + "\n";
  ASSERT_EQ(content.size(), MaxProfileFileBytes);
  ASSERT_TRUE(WriteFile(file, content));
  std::string error;
  EXPECT_TRUE(WriteProfileString(file, "Viewing", "PaintSelect", "2", &error)) << error;  // same length
  // "22" is one byte longer than the "2" now stored, enough to pass the limit. The new section
  // below would pass it as well.
  EXPECT_FALSE(WriteProfileString(file, "Viewing", "PaintSelect", "22", &error));
  EXPECT_NE(error.find("longer than 16 MiB"), std::string::npos) << error;
  EXPECT_FALSE(WriteProfileString(file, "Printing", "Copies", "1", &error));
  // This shows two things: a file of exactly the limit can still be read, and the refused writes
  // left the 2 from the accepted one.
  EXPECT_EQ(GetProfileInt(file, "Viewing", "PaintSelect", 0), 2);
  EXPECT_EQ(fs::file_size(file), MaxProfileFileBytes);
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"zentrik.ini"});
}

namespace {

// Sets or unsets environment variables for one test and restores them.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::vector<std::string> names) : names_(std::move(names)) {
    // The loop goes over names_, not the parameter, which has been moved from and may be empty by
    // now.
    for (const std::string& n : names_) {
      const char* v = std::getenv(n.c_str());
      // The text is copied because a later setenv may change or free what getenv returned. An
      // unset variable is kept as nullopt, apart from one set to an empty string, so each goes
      // back to what it was.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  // Runs on every way out of the test, including the early return of a failed ASSERT.
  ~EnvironmentGuard() {
    for (size_t i = 0; i < names_.size(); ++i) Set(names_[i], saved_[i]);
  }
  // Static, so a test can change variables case by case, but only the names given to a guard's
  // constructor are put back.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
  // Runs parallel to names_: saved_[i] is the value names_[i] had when the guard was made.
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace

// An absolute XDG_CONFIG_HOME comes first, then .config under HOME, then .config under the home
// directory in the user database.
TEST(ProfilePath, ConfigHomeThenHomeThenTheUserDatabase) {
  EnvironmentGuard guard({"XDG_CONFIG_HOME", "HOME"});
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  // Copied at once, since getpwuid returns storage that a later call may overwrite, and the path
  // lookup may need the user database itself.
  const std::string userHome = pw->pw_dir;
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over:
  // "relative/cfg" with HOME=/home/u gives the path under /home/u/.config.
  const std::vector<Case> cases = {
      {"/cfg", "/home/u", "/cfg/zentrik/zentrik.ini"},
      {"/cfg", std::nullopt, "/cfg/zentrik/zentrik.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/zentrik/zentrik.ini"},
      {"", "/home/u", "/home/u/.config/zentrik/zentrik.ini"},
      {std::nullopt, "/home/u", "/home/u/.config/zentrik/zentrik.ini"},
      {std::nullopt, std::nullopt, userHome + "/.config/zentrik/zentrik.ini"},
      {std::nullopt, "", userHome + "/.config/zentrik/zentrik.ini"},
  };
  for (const Case& c : cases) {
    // Both variables are set or unset for every case, so nothing carries over from the case
    // before.
    EnvironmentGuard::Set("XDG_CONFIG_HOME", c.xdg);
    EnvironmentGuard::Set("HOME", c.home);
    EXPECT_EQ(SettingsFilePath(), c.expected)
        << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}
