// SPDX-License-Identifier: GPL-3.0-or-later
// The Insert key's text export: its name, its bytes, and a file that is
// either the older one or the whole new one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "shell/text_export.h"
#include "support/test_support.h"

namespace {

void LinesOf(int month, int day, int year) {
  CurrentDate = {int16_t(month), int16_t(day), int16_t(year)};
  BuildOracleText();
}

// Runs the export in dir and gives back the current directory afterwards.
int ExportIn(const std::filesystem::path& dir) {
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  int result = WriteTextExport();
  std::filesystem::current_path(previous);
  return result;
}

TEST(TextExport, NameAndBytes) {
  test_support::TempDir dir;
  LinesOf(7, 26, 1995);
  ASSERT_EQ(ExportIn(dir.Path()), 1);
  EXPECT_EQ(test_support::ReadFile(dir.Path() / "zk950726.txt"),
            "Hechicero Electrico Blanco\r\n"
            "______\n\r\n"
            "Yo activo para encantar,\r\n"
            "Vinculando receptividad.\r\n"
            "Sello el rendimiento de la eternidad\r\n"
            "Con el tono electrico del servicio.\r\n"
            "Estoy guiado por el poder de la interminabilidad.\r\n"
            "\r\n"
            "26 julio 1995\r\n");

  // Code page 1252 bytes, and a name with two-digit year, month and day.
  LinesOf(1, 1, 1995);
  ASSERT_EQ(ExportIn(dir.Path()), 1);
  std::string text = test_support::ReadFile(dir.Path() / "zk950101.txt");
  EXPECT_EQ(text.substr(0, 28), "Estrella Arm\xF3nico Amarillo\r\n");

  for (auto [date, name] : {std::pair{GregorianDate{3, 5, 2001}, "zk010305.txt"},
                            std::pair{GregorianDate{12, 31, 2000}, "zk001231.txt"}}) {
    LinesOf(date.month, date.day, date.year);
    ASSERT_EQ(ExportIn(dir.Path()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
  }
}

TEST(TextExport, ReplacesAnOlderFileWhole) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.Path() / "zk950726.txt", std::string(5000, 'o'));
  LinesOf(7, 26, 1995);
  ASSERT_EQ(ExportIn(dir.Path()), 1);
  EXPECT_EQ(test_support::ReadFile(dir.Path() / "zk950726.txt").rfind("26 julio 1995\r\n"),
            test_support::ReadFile(dir.Path() / "zk950726.txt").size() - 15);
}

TEST(TextExport, FailureReturnsZeroAndTouchesNothing) {
  test_support::TempDir dir;
  LinesOf(7, 26, 1995);
  std::string before(OracleText, OracleTextSize);
  GregorianDate date = CurrentDate;

  // A directory of that name cannot be created as a file: fails as root too.
  std::filesystem::create_directory(dir.Path() / "zk950726.txt");
  EXPECT_EQ(ExportIn(dir.Path()), 0);
  EXPECT_EQ(std::string(OracleText, OracleTextSize), before);
  EXPECT_EQ(CurrentDate.day, date.day);

  // A read-only directory, tried as an ordinary user whom it binds.
  test_support::TempDir locked;
  chmod(locked.Path().c_str(), 0555);
  int result = test_support::RunInChildUnprivileged(locked.Path(), [&] {
    return WriteTextExport() == 0 ? 0 : 1;  // the child runs in locked
  });
  chmod(locked.Path().c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(std::filesystem::is_empty(locked.Path()));
}

// A name that is a device, a FIFO or a link to one is refused at once: the
// export neither writes into it nor hangs on it, and it stays as it was.
TEST(TextExport, ATargetThatIsNoRegularFileIsRefused) {
  test_support::TempDir dir;
  LinesOf(7, 26, 1995);
  std::filesystem::create_symlink("/dev/null", dir.Path() / "zk950726.txt");
  EXPECT_EQ(ExportIn(dir.Path()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "zk950726.txt"));

  LinesOf(7, 27, 1995);
  ASSERT_EQ(::mkfifo((dir.Path() / "zk950727.txt").c_str(), 0644), 0);
  EXPECT_EQ(ExportIn(dir.Path()), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "zk950727.txt"));
}

// The file system refuses the new file part way through, as a full disk
// would: the older export stays whole and nothing else is left behind.
TEST(TextExport, AFailedWriteKeepsTheOlderFile) {
  test_support::TempDir dir;
  const std::string older(300, 'o');
  test_support::WriteFile(dir.Path() / "zk950726.txt", older);
  LinesOf(7, 26, 1995);

  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 100;  // the export is some 250 bytes
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int result = ExportIn(dir.Path());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(test_support::ReadFile(dir.Path() / "zk950726.txt"), older);
  EXPECT_EQ(test_support::Entries(dir.Path()), std::set<std::string>{"zk950726.txt"});
}

}  // namespace
