// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program writes, under failures of the system calls that
// make, write, sync and place it: a full disk or an I/O error at each step
// is reported with the system's words, and leaves the old file byte for byte
// and nothing beside it; writes cut short are carried on to the whole file.
// The failures are injected (platform/files/file_faults.h), so this runs for any
// user, in a container or a chroot alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/files/file_faults.h"
#include "platform/files/profile.h"
#include "print/print_to_file.h"
#include "shell/ics_export.h"
#include "shell/text_export.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// One writer of the program: the files it replaces in a directory and how to
// run it there.
struct Writer {
  const char* name;
  std::map<std::string, std::string> oldFiles;  // name -> old bytes; each is replaced
  std::function<bool(const fs::path& dir, std::string& error)> write;
};

bool PrintInto(const fs::path& path, PageOutputOptions::Format format, std::string& error) {
  PrintToFileRequest request;
  request.output.path = path.string();
  request.output.format = format;
  request.output.dpi = 40;
  request.pages.style = 0;
  request.pages.copies = 2;  // two pages: two PNG files, a PDF of two pages
  std::string warning;
  return PrintToFile(request, error, warning);
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"Pdf", {{"out.pdf", "old pdf"}},
       [](const fs::path& dir, std::string& error) {
         return PrintInto(dir / "out.pdf", PageOutputOptions::Format::Pdf, error);
       }},
      {"PngPages", {{"p-1.png", "old page 1"}, {"p-2.png", "old page 2"}},
       [](const fs::path& dir, std::string& error) {
         return PrintInto(dir / "p.png", PageOutputOptions::Format::Png, error);
       }},
      {"SvgPages", {{"s-1.svg", "old page 1"}, {"s-2.svg", "old page 2"}},
       [](const fs::path& dir, std::string& error) {
         return PrintInto(dir / "s.svg", PageOutputOptions::Format::Svg, error);
       }},
      {"Settings", {{"zentrik.ini", "[Viewing]\r\nPaintSelect=1\r\n"}},
       [](const fs::path& dir, std::string& error) {
         return WriteProfileString((dir / "zentrik.ini").string(), "Viewing", "PaintSelect", "2",
                                   &error);
       }},
      {"ICalendar", {{"days.ics", "old calendar"}},
       [](const fs::path& dir, std::string& error) {
         // Some 600 KB: written in several chunks.
         return WriteIcsCalendar((dir / "days.ics").string(), IcsRange{{7, 26, 1995}, 1000},
                                 820000000, error);
       }},
      {"TextExport", {{"zk950726.txt", "old export"}},
       [](const fs::path& dir, std::string& error) {
         const fs::path previous = fs::current_path();
         fs::current_path(dir);
         const int written = WriteTextExport(&error);
         fs::current_path(previous);
         return written == 1;
       }},
  };
  return writers;
}

// A failure plan and what it must give.
struct FaultCase {
  const char* name;
  std::vector<FileFault> faults;
  bool unnamedFiles;  // false: a file system without O_TMPFILE (named temporaries)
  int cause;          // the errno the message names; 0: the write succeeds
};

constexpr int kShort = FileFault::kShort;

const std::vector<FaultCase>& FaultCases() {
  static const std::vector<FaultCase> cases = {
      {"OpenNoSpace", {{FileCall::Open, 1, ENOSPC}}, true, ENOSPC},
      {"WriteNoSpace", {{FileCall::Write, 1, ENOSPC}}, true, ENOSPC},
      {"WriteIoError", {{FileCall::Write, 1, EIO}}, true, EIO},
      // A disk filling up: part of a write goes in, then no more.
      {"ShortThenFull", {{FileCall::Write, 1, kShort}, {FileCall::Write, 2, ENOSPC}}, true, ENOSPC},
      {"LaterWriteIoError", {{FileCall::Write, 3, EIO}, {FileCall::Write, 0, kShort}}, true, EIO},
      {"SyncIoError", {{FileCall::Fsync, 1, EIO}}, true, EIO},
      {"SyncNoSpace", {{FileCall::Fsync, 1, ENOSPC}}, true, ENOSPC},
      {"LinkNoSpace", {{FileCall::Link, 1, ENOSPC}}, true, ENOSPC},
      {"LinkIoError", {{FileCall::Link, 1, EIO}}, true, EIO},
      {"RenameIoError", {{FileCall::Rename, 1, EIO}}, true, EIO},
      {"RenameNoSpace", {{FileCall::Rename, 1, ENOSPC}}, true, ENOSPC},
      {"NamedWriteNoSpace", {{FileCall::Write, 1, ENOSPC}}, false, ENOSPC},
      {"NamedSyncIoError", {{FileCall::Fsync, 1, EIO}}, false, EIO},
      {"NamedRenameIoError", {{FileCall::Rename, 1, EIO}}, false, EIO},
      {"ShortWritesAreCarriedOn", {{FileCall::Write, 0, kShort}}, true, 0},
      {"NamedTemporaries", {}, false, 0},
  };
  return cases;
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : test_support::Entries(dir))
    files[name] = test_support::ReadFile(dir / name);
  return files;
}

// The files with a PDF's creation moment (the clock's second) and an SVG
// page's surface number (cairo counts the surfaces a process makes) blanked,
// so that two writes can be compared byte for byte.
std::map<std::string, std::string> ComparableFilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files = FilesIn(dir);
  for (auto& [name, bytes] : files) {
    for (const std::string key : {"/CreationDate (D:", "id=\"surface"}) {
      for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const std::size_t from = at + key.size();
        std::size_t to = from;
        while (to < bytes.size() && bytes[to] != ')' && bytes[to] != '"') ++to;
        bytes.erase(from, to - from);
      }
    }
  }
  return files;
}

class WriteFaults : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
 protected:
  void SetUp() override {
    CurrentDate = {7, 26, 1995};
    BuildOracleText();
  }
  const Writer& writer() const { return Writers()[std::get<0>(GetParam())]; }
  const FaultCase& fault() const { return FaultCases()[std::get<1>(GetParam())]; }
};

TEST_P(WriteFaults, TheOldFileStaysOrTheNewOneIsWhole) {
  TempDir dir;
  for (const auto& [name, bytes] : writer().oldFiles)
    ASSERT_TRUE(test_support::WriteFile(dir.Path() / name, bytes));

  std::string error;
  bool written = false;
  int hits = 0;
  {
    FileFaultPlan plan(fault().faults, fault().unnamedFiles);
    written = writer().write(dir.Path(), error);
    hits = plan.Hits();
  }
  if (!fault().faults.empty()) {
    ASSERT_GT(hits, 0) << "the writer never met the failure";
  }

  if (fault().cause == 0) {
    // The same bytes as a write without failures.
    ASSERT_TRUE(written) << error;
    TempDir plain;
    for (const auto& [name, bytes] : writer().oldFiles)
      ASSERT_TRUE(test_support::WriteFile(plain.Path() / name, bytes));
    ASSERT_TRUE(writer().write(plain.Path(), error)) << error;
    EXPECT_EQ(ComparableFilesIn(dir.Path()), ComparableFilesIn(plain.Path()));
    return;
  }
  EXPECT_FALSE(written) << "a failed write was reported as done";
  const std::string ending = std::string("\": ") + std::strerror(fault().cause);
  EXPECT_EQ(error.rfind("cannot write \"", 0), 0u) << error;
  EXPECT_TRUE(error.size() >= ending.size() &&
              error.compare(error.size() - ending.size(), ending.size(), ending) == 0)
      << error << "\nshould end in: " << ending;
  // Every old file byte for byte, and nothing beside them.
  EXPECT_EQ(FilesIn(dir.Path()), writer().oldFiles);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, WriteFaults,
    testing::Combine(testing::Range<std::size_t>(0, Writers().size()),
                     testing::Range<std::size_t>(0, FaultCases().size())),
    [](const testing::TestParamInfo<WriteFaults::ParamType>& info) {
      return std::string(Writers()[std::get<0>(info.param)].name) + "_" +
             FaultCases()[std::get<1>(info.param)].name;
    });

// Failures after the first page of several: the earlier pages are written
// but none is put in place, so every old page stays; one message names the
// page's file and the cause.
TEST(WriteFaultsPageFiles, AFailureAtALaterPageKeepsEveryOldPage) {
  CurrentDate = {7, 26, 1995};
  BuildOracleText();
  for (const auto& [format, extension] :
       {std::pair{PageOutputOptions::Format::Png, "png"}, std::pair{PageOutputOptions::Format::Svg, "svg"}}) {
    const std::string ext = extension;
    const std::map<std::string, std::string> old = {{"p-1." + ext, "old 1"}, {"p-2." + ext, "old 2"}};
    for (FileCall call : {FileCall::Open, FileCall::Write, FileCall::Fsync}) {
      SCOPED_TRACE(ext + " call " + std::to_string(int(call)));
      TempDir dir;
      for (const auto& [name, bytes] : old) test_support::WriteFile(dir.Path() / name, bytes);
      std::string error;
      // The open of the second page's file follows the probe's and the first page's.
      FileFaultPlan plan({{call, call == FileCall::Open ? 3 : 2, ENOSPC}});
      EXPECT_FALSE(PrintInto(dir.Path() / ("p." + ext), format, error));
      EXPECT_EQ(plan.Hits(), 1);
      EXPECT_EQ(error.rfind("cannot write \"", 0), 0u) << error;
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      EXPECT_EQ(error.find("No space left on device"), error.rfind("No space left on device")) << error;
      EXPECT_EQ(FilesIn(dir.Path()), old);
    }
  }
}

}  // namespace
