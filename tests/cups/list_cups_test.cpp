// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik --list on a real CUPS server of the tests' own: one job per date
// line, in the list's order, each with the notes its planner shows; a queue
// that cannot be opened fails every job and the list still runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cups/cups_server.h"
#include "tests/support/test_support.h"

namespace {

using test_support::RunCommand;
using test_support::TempDir;

class CupsList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new CupsServer;
    std::string error;
    if (!server->Start(error) || !server->AddQueue("ListQueue", true, error))
      startError = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(startError, nullptr) << *startError; }

  test_support::CommandResult Zentrik(const std::string& list, std::vector<std::string> args) {
    test_support::WriteFile(work.File("dates.lst"), list);
    args.insert(args.begin(), {"--list", "dates.lst"});
    return RunCommand(ZENTRIK_EXE, args, work.Path().string(),
                      {"XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=",
                       "WAYLAND_DISPLAY=", "LC_ALL=C.UTF-8"});
  }
  std::vector<CupsServer::Job> Jobs() {
    EXPECT_TRUE(server->WaitUntilIdle());
    std::vector<CupsServer::Job> jobs = server->Jobs();
    std::sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return a.id < b.id; });
    return jobs;
  }

  static CupsServer* server;
  static std::string* startError;
  TempDir config, work;
};

CupsServer* CupsList::server = nullptr;
std::string* CupsList::startError = nullptr;

TEST_F(CupsList, EveryDateLineIsOneJobInTheListsOrder) {
  const std::size_t before = Jobs().size();
  // A list alone prints on the default printer, as Ctrl+Delete does.
  auto r = Zentrik("+7/28/1995 Cumplea\xC3\xB1os\r\n7/27/1995\r\n\r\n=7/26/1995\r\n3/6/1996",
                   {"--style", "5"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "5 lines: 1 note, 3 print jobs, 0 failed\n");
  const std::vector<CupsServer::Job> jobs = Jobs();
  ASSERT_EQ(jobs.size(), before + 3);
  const char* weeks[] = {"Semana del 27 de julio 1995", "Semana del 26 de julio 1995",
                         "Semana del 6 de marzo 1996"};
  for (int i = 0; i < 3; ++i) {
    const CupsServer::Job& job = jobs[before + i];
    EXPECT_EQ(job.title, "Zentrik Calendar");
    EXPECT_EQ(job.destination, "ListQueue");
    const std::string text = PdfText(server->DocumentOf(job.id));
    EXPECT_NE(text.find(weeks[i]), std::string::npos) << text.substr(0, 200);
    // The 28th of July lies in the first two weeks only.
    EXPECT_EQ(text.find("Cumpleaños") != std::string::npos, i < 2) << i;
  }
}

TEST_F(CupsList, AJobThatFailsIsToldAndTheListGoesOn) {
  const std::size_t before = Jobs().size();
  auto r = Zentrik("7/26/1995\n7/27/1995\n", {"--print", "--printer", "Missing"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "2 lines: 0 notes, 2 print jobs, 2 failed\n");
  // Each line with its own reasons, none left over from the line before.
  const std::string why = "Cannot Open Printer: there is no printer named Missing; no print "
                          "dialog can be shown here\n";
  EXPECT_EQ(r.err, "zentrik: 7/26/1995: " + why + "zentrik: 7/27/1995: " + why);
  EXPECT_EQ(Jobs().size(), before);
}

// Each failed job's message is one line, led by its line's date.
TEST_F(CupsList, AFailedJobIsOneLineOfItsDate) {
  auto r = Zentrik("3/6/1996\n", {"--print", "--printer", "Missing"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "1 line: 0 notes, 1 print job, 1 failed\n");
  EXPECT_EQ(r.err,
            "zentrik: 3/6/1996: Cannot Open Printer: there is no printer named Missing; no print "
            "dialog can be shown here\n");
  // A style without a page, as a settings file may name one.
  std::filesystem::create_directories(config.Path() / "zentrik");
  test_support::WriteFile(config.File("zentrik/zentrik.ini"), "[Printing]\r\nPrintFormat=13\r\n");
  r = Zentrik("3/6/1996\n", {});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "zentrik: 3/6/1996: Nothing to print: page style 13 has no page\n");
}

}  // namespace
