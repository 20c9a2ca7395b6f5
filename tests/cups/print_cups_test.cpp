// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a real CUPS server started by the tests (tests/cups/
// cups_server.h): the jobs `zentrik --print` hands over, every page style
// against its --print-to PDF, colour, named and missing queues, no default
// printer, a stopped server and printer; and, in this process, the paper
// and printable area of queues of different default media, the print
// dialog's choice, a spool that fills its disk, a job cancelled from the
// abort dialog, from outside, and by its queue's removal.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <cstring>
#include <thread>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/files/file_faults.h"
#include "platform/print/headless_print_dialog.h"
#include "platform/print/printer.h"
#include "platform/window/headless_window.h"
#include "print/page_styles.h"
#include "print/print_job.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "tests/cups/child_processes.h"
#include "tests/cups/cups_server.h"
#include "tests/support/days.h"
#include "tests/support/test_support.h"

using test_support::ReadFile;
using test_support::RunCommand;
using test_support::TempDir;

namespace {

constexpr const char* kQueue = "Zentrik-PDF";
constexpr int kCompleted = IPP_JSTATE_COMPLETED, kCanceled = IPP_JSTATE_CANCELED;

// A PDF's first page size in points, as pdfinfo gives it ("612 x 792").
std::string PdfPageSize(const std::string& pdf) {
  const std::string info = RunCommand("pdfinfo", {pdf}).out;
  const auto at = info.find("Page size:");
  if (at == std::string::npos) return {};
  const auto start = info.find_first_not_of(' ', at + 10);
  return info.substr(start, info.find(" pts", start) - start);
}

// Words of a text, sorted: the same words whatever the layout placed first.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  return words;
}

std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  std::string page;
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// The share of a PDF's first page, rendered small, whose pixels are clearly
// coloured (not grey).
double ColouredShare(const std::string& pdf, const std::string& dir) {
  const std::string base = dir + "/render";
  RunCommand("pdftoppm", {"-r", "20", "-f", "1", "-l", "1", "-singlefile", pdf, base});
  const std::string ppm = ReadFile(base + ".ppm");
  // P6\nW H\n255\n then the pixels.
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  const std::size_t start = std::size_t(in.tellg()) + 1;
  if (magic != "P6" || width <= 0 || ppm.size() < start + std::size_t(width * height * 3))
    return -1;
  int coloured = 0;
  for (int i = 0; i < width * height; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + std::size_t(i) * 3);
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    if (hi - lo > 60) ++coloured;
  }
  return double(coloured) / (width * height);
}

class CupsPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new CupsServer;
    std::string error;
    if (!server->Start(error) || !server->AddQueue(kQueue, true, error) ||
        !server->AddQueue("Second", false, error) ||
        !server->AddQueue("WholeSheet", false, error, false) ||
        !server->AddQueue("A4-Office", false, error, true, "A4") ||
        !server->AddQueue("Turned", false, error, true, "Letter",
                          {"orientation-requested-default=4"}))
      startError = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(startError, nullptr) << *startError; }

  test_support::CommandResult Zentrik(std::vector<std::string> args,
                                      std::vector<std::string> env = {}) {
    env.insert(env.end(),
               {"XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=", "WAYLAND_DISPLAY="});
    return RunCommand(ZENTRIK_EXE, args, work.Path().string(), env);
  }
  // The pages of StartLongJob's job: enough that a kill within its first
  // 2.5 s finds it still drawing or spooling.
  static constexpr int kLongJobCopies = 500;
  // `zentrik --print --style 10 --copies kLongJobCopies 7/26/1995`, a job of
  // some seconds, started in the background with no output; its process id.
  pid_t StartLongJob() {
    const std::string copies = std::to_string(kLongJobCopies);  // made before the fork
    const pid_t child = fork();
    if (child == 0) {
      ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
      ::setenv("DISPLAY", "", 1);
      ::setenv("WAYLAND_DISPLAY", "", 1);
      // Not ignored, even when the tests run under nohup or in the background.
      ::signal(SIGHUP, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(ZENTRIK_EXE, "zentrik", "--print", "--style", "10", "--copies", copies.c_str(),
              "7/26/1995", static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }
  // The jobs the server got since the test began (ids grow).
  std::vector<CupsServer::Job> NewJobs() {
    std::vector<CupsServer::Job> jobs;
    for (const CupsServer::Job& job : server->Jobs())
      if (job.id > firstId) jobs.push_back(job);
    std::sort(jobs.begin(), jobs.end(), [](auto& a, auto& b) { return a.id < b.id; });
    return jobs;
  }
  void MarkJobs() {
    firstId = 0;
    for (const CupsServer::Job& job : server->Jobs()) firstId = std::max(firstId, job.id);
  }
  // The one job the last command printed, finished.
  CupsServer::Job OnlyNewJob() {
    EXPECT_TRUE(server->WaitUntilIdle());
    std::vector<CupsServer::Job> jobs = NewJobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? CupsServer::Job{} : jobs.back();
  }

  static CupsServer* server;
  static std::string* startError;
  TempDir config, work;
  int firstId = 0;
};

CupsServer* CupsPrint::server = nullptr;
std::string* CupsPrint::startError = nullptr;

TEST_F(CupsPrint, OneJobNamedZentrikCalendarWithAPagePerCopy) {
  MarkJobs();
  auto r = Zentrik({"--print", "--style", "0", "--copies", "3", "7/26/1995"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const CupsServer::Job job = OnlyNewJob();
  EXPECT_EQ(job.title, "Zentrik Calendar");
  EXPECT_EQ(job.destination, kQueue);
  EXPECT_EQ(job.state, kCompleted);
  const std::string pdf = server->DocumentOf(job.id);
  EXPECT_EQ(PdfPageCount(pdf), 3);
  const std::vector<std::string> pages = Pages(PdfText(pdf));
  ASSERT_EQ(pages.size(), 3u);
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("Kin"), std::string::npos) << page;  // no blank page
    EXPECT_EQ(Words(page), Words(pages[0]));                 // every copy the same page
  }
}

// On a printer whose printable area is the whole letter sheet, as a
// --print-to page is.
TEST_F(CupsPrint, EveryPageStyleLooksLikeItsPrintToPdf) {
  for (int style : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101}) {
    SCOPED_TRACE("style " + std::to_string(style));
    MarkJobs();
    const std::string s = std::to_string(style);
    auto printed =
        Zentrik({"--print", "--printer", "WholeSheet", "--style", s, "--copies", "2", "3/6/1996"});
    ASSERT_EQ(printed.exitStatus, 0) << printed.err;
    const std::string file = work.File("style" + s + ".pdf");
    auto filed = Zentrik(
        {"--print-to", file, "--margin", "none", "--style", s, "--copies", "2", "3/6/1996"});
    ASSERT_EQ(filed.exitStatus, 0) << filed.err;
    const CupsServer::Job job = OnlyNewJob();
    EXPECT_EQ(job.state, kCompleted);
    const std::string pdf = server->DocumentOf(job.id);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_EQ(PdfPageCount(pdf), PdfPageCount(file));
    EXPECT_EQ(Words(PdfText(pdf)), Words(PdfText(file)));
  }
}

TEST_F(CupsPrint, ColourAndBlackAndWhite) {
  MarkJobs();
  ASSERT_EQ(Zentrik({"--print", "--style", "10", "--color", "7/26/1995"}).exitStatus, 0);
  const CupsServer::Job colour = OnlyNewJob();
  MarkJobs();
  ASSERT_EQ(Zentrik({"--print", "--style", "10", "--black-and-white", "7/26/1995"}).exitStatus, 0);
  const CupsServer::Job plain = OnlyNewJob();
  EXPECT_GT(ColouredShare(server->DocumentOf(colour.id), work.Path().string()), 0.01);
  EXPECT_EQ(ColouredShare(server->DocumentOf(plain.id), work.Path().string()), 0.0);
}

TEST_F(CupsPrint, ANamedQueueOrAMissingOne) {
  MarkJobs();
  auto r = Zentrik({"--print", "--printer", "Second", "--style", "11", "7/26/1995"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const CupsServer::Job job = OnlyNewJob();
  EXPECT_EQ(job.destination, "Second");
  EXPECT_EQ(job.title, "Zentrik Calendar");

  MarkJobs();
  r = Zentrik({"--print", "--printer", "Missing", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Cannot Open Printer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Missing"), std::string::npos) << r.err;
  EXPECT_TRUE(NewJobs().empty());
}

// A settings file may name a style the program does not have: the job has
// no page and nothing is printed. On the command line such a style is a
// usage error, and no job is started at all.
TEST_F(CupsPrint, NothingToPrintSendsNoJob) {
  MarkJobs();
  std::filesystem::create_directories(config.Path() / "zentrik");
  test_support::WriteFile(config.File("zentrik/zentrik.ini"), "[Printing]\r\nPrintFormat=13\r\n");
  auto r = Zentrik({"--print", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Nothing to print"), std::string::npos) << r.err;
  EXPECT_TRUE(server->WaitUntilIdle());
  for (const CupsServer::Job& job : NewJobs()) EXPECT_NE(job.state, kCompleted);

  MarkJobs();
  r = Zentrik({"--print", "--style", "13", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("no page style 13"), std::string::npos) << r.err;
  EXPECT_TRUE(NewJobs().empty());
}

TEST_F(CupsPrint, AStoppedPrinterQueuesTheJobAndARejectingOneRefusesIt) {
  std::string error;
  ASSERT_TRUE(server->AddQueue("Paused", false, error)) << error;
  ASSERT_TRUE(server->Run("cupsdisable", {"Paused"}));
  MarkJobs();
  auto r = Zentrik({"--print", "--printer", "Paused", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;  // the queue has the job; it prints when the printer starts
  std::vector<CupsServer::Job> jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, IPP_JSTATE_PENDING);

  ASSERT_TRUE(server->Run("cupsreject", {"Paused"}));
  MarkJobs();
  r = Zentrik({"--print", "--printer", "Paused", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Unable to start print job"), std::string::npos) << r.err;
  EXPECT_TRUE(NewJobs().empty());
  server->RemoveQueue("Paused");
}

// Servers of their own for the cases the shared one must not be put into.
TEST_F(CupsPrint, NoDefaultPrinterAndNoDialogIsAnError) {
  CupsServer bare;
  std::string error;
  ASSERT_TRUE(bare.Start(error)) << error;
  ASSERT_TRUE(bare.AddQueue("NotDefault", false, error)) << error;
  auto r = Zentrik({"--print", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Cannot Open Printer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no default printer"), std::string::npos) << r.err;
  EXPECT_TRUE(bare.Jobs().empty());
  UseCupsServer(server->Socket());
}

TEST_F(CupsPrint, AStoppedServerGivesAMessage) {
  CupsServer gone;
  std::string error;
  ASSERT_TRUE(gone.Start(error)) << error;
  ASSERT_TRUE(gone.AddQueue("Office", true, error)) << error;
  gone.Stop();
  auto r = Zentrik({"--print", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Cannot Open Printer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the print server cannot be reached"), std::string::npos) << r.err;
  r = Zentrik({"--print", "--printer", "Office", "7/26/1995"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("the print server cannot be reached"), std::string::npos) << r.err;
  UseCupsServer(server->Socket());
}

// A server that takes connections and answers nothing (SIGSTOP): every
// lookup fails within its bound, says so, and is no "no default printer".
TEST_F(CupsPrint, ASilentServerIsNamedAsSuch) {
  CupsServer silent;
  std::string error;
  ASSERT_TRUE(silent.Start(error)) << error;
  ASSERT_TRUE(silent.AddQueue("Office", true, error)) << error;
  ASSERT_TRUE(silent.Signal(SIGSTOP));
  // Each wait on the silent server ends after the setting's one second, not
  // the default five.
  std::filesystem::create_directories(config.Path() / "zentrik");
  test_support::WriteFile(config.File("zentrik/zentrik.ini"), "[Printing]\nServerTimeout=1\n");
  const std::string noDefault =
      "zentrik: Cannot Open Printer: no default printer: the print server does not answer; no "
      "print dialog can be shown here\n";
  // The user's own default (LPDEST, PRINTER) is looked up by libcups, which
  // must not retry beyond the bound either.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string err;
  } cases[] = {
      {{"--print", "7/26/1995"}, {}, noDefault},
      {{"--print", "7/26/1995"}, {"LPDEST=Office"}, noDefault},
      {{"--print", "7/26/1995"}, {"PRINTER=Office"}, noDefault},
      {{"--print", "--printer", "Office", "7/26/1995"}, {},
       "zentrik: Cannot Open Printer: cannot open the printer Office: the print server does not "
       "answer; no print dialog can be shown here\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.empty() ? c.args[1] : c.env[0]);
    const auto r = Zentrik(c.args, c.env);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, c.err);
  }
  silent.Signal(SIGCONT);
  EXPECT_TRUE(silent.Jobs().empty());
  UseCupsServer(server->Socket());
}

// The server killed while a list prints: the failed jobs name the server,
// never an empty system error ("Success"). The keepers of the jobs keep
// trying to cancel on the server that is gone; the test ends them.
TEST_F(CupsPrint, AServerKilledDuringAListIsTheReasonGiven) {
  EndsProcessesStartedMeanwhile keepers;
  CupsServer doomed;
  std::string error;
  ASSERT_TRUE(doomed.Start(error)) << error;
  ASSERT_TRUE(doomed.AddQueue("Office", true, error)) << error;
  test_support::WriteFile(work.File("dates.lst"), "7/26/1995\n7/27/1995\n7/28/1995\n");
  std::thread killer([&doomed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    doomed.Signal(SIGKILL);
  });
  const auto r = Zentrik({"--list", "dates.lst", "--print", "--style", "10", "--copies", "150"});
  killer.join();
  doomed.Stop();
  UseCupsServer(server->Socket());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("the print server cannot be reached"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
}

// A long job killed at a random moment by each signal: the program ends by
// that signal, and the server keeps no job of it, queued or printed (every
// job it made is cancelled or aborted). A kill the job outran finds it
// printed whole, which is no job left behind either.
TEST_F(CupsPrint, AJobKilledAtAnyMomentIsLeftNowhere) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(50, 2500);  // ms after the start
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
    for (int round = 0; round < 3; ++round) {
      const int ms = moment(random);
      SCOPED_TRACE(std::string(strsignal(sig)) + " after " + std::to_string(ms) + " ms");
      MarkJobs();
      const pid_t child = StartLongJob();
      ASSERT_GT(child, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      ::kill(child, sig);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const bool outran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!outran) {
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        if (WIFSIGNALED(status)) {
          EXPECT_EQ(WTERMSIG(status), sig);
        }
      }
      // The keeper of a killed job cancels it a moment after the kill.
      EXPECT_TRUE(server->WaitUntilIdle(10));
      for (const CupsServer::Job& job : NewJobs()) {
        if (outran) {
          EXPECT_EQ(job.state, kCompleted);
        } else {
          EXPECT_TRUE(job.state == kCanceled || job.state == IPP_JSTATE_ABORTED) << job.state;
        }
      }
    }
  }
}

// The server stopped (SIGSTOP) during a job and continued later. A short
// stop only delays the job, which then prints whole; SIGTERM during the stop
// ends the program while the server is still stopped (it does not wait out
// the server's silence: less than one request's bound), and once the
// server answers again it keeps no job of it.
TEST_F(CupsPrint, AServerStoppedAndContinuedDuringAJob) {
  for (const bool term : {false, true}) {
    SCOPED_TRACE(term ? "SIGTERM while stopped" : "no signal");
    CupsServer paused;
    std::string error;
    ASSERT_TRUE(paused.Start(error)) << error;
    ASSERT_TRUE(paused.AddQueue("Office", true, error)) << error;
    const pid_t child = StartLongJob();
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_TRUE(paused.Signal(SIGSTOP));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int status = 0;
    if (term) {
      ::kill(child, SIGTERM);
      pid_t ended = 0;
      for (int i = 0; i < 400 && ended == 0; ++i) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(ended, child) << "the program waited on the stopped server";
      paused.Signal(SIGCONT);
      if (ended != child) ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      paused.Signal(SIGCONT);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(paused.WaitUntilIdle(20));
    const std::vector<CupsServer::Job> jobs = paused.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    if (term) {
      EXPECT_TRUE(jobs[0].state == kCanceled || jobs[0].state == IPP_JSTATE_ABORTED);
    } else {
      EXPECT_EQ(jobs[0].state, kCompleted);
    }
    EXPECT_EQ(PdfPageCount(paused.DocumentOf(jobs[0].id)), term ? -1 : kLongJobCopies);
  }
  UseCupsServer(server->Socket());
}

// The server restarted during a job (stopped as a system stops it, so it
// keeps its queued jobs, and started again a while later): the job fails,
// or the program is killed as the server goes; either way its keeper
// cancels the job once the server is back, and no job is left.
TEST_F(CupsPrint, AServerRestartedDuringAJobKeepsNoJobOfIt) {
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "killed while the server is down" : "the job fails");
    CupsServer restarting;
    std::string error;
    ASSERT_TRUE(restarting.Start(error)) << error;
    ASSERT_TRUE(restarting.AddQueue("Office", true, error)) << error;
    const pid_t child = StartLongJob();
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // The kill comes as the server goes; the job may have failed a moment
    // before it.
    restarting.Signal(SIGTERM);
    if (kill) ::kill(child, SIGKILL);
    restarting.Stop();
    int status = 0;
    if (kill) {
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(restarting.Start(error)) << error;
    if (!kill) {
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
    EXPECT_TRUE(restarting.WaitUntilIdle(30));
    const std::vector<CupsServer::Job> jobs = restarting.Jobs();
    EXPECT_EQ(jobs.size(), 1u);  // the job was made before the restart
    for (const CupsServer::Job& job : jobs)
      EXPECT_TRUE(job.state == kCanceled || job.state == IPP_JSTATE_ABORTED) << job.state;
  }
  UseCupsServer(server->Socket());
}

// What the command line writes is the job's message and the server's reason,
// whole, once; its status says whether the printer has the job.
TEST_F(CupsPrint, TheCommandLineWritesWhatTheJobTold) {
  CupsServer gone;
  std::string error;
  ASSERT_TRUE(gone.Start(error)) << error;
  ASSERT_TRUE(gone.AddQueue("Office", true, error)) << error;
  const std::string goneSocket = gone.Socket();
  gone.Stop();
  UseCupsServer(server->Socket());
  const std::string noDialog = "; no print dialog can be shown here\n";
  struct Case {
    std::vector<std::string> args;
    bool serverGone;
    int status;
    std::string err;
  } cases[] = {
      {{"--print", "7/26/1995"}, false, 0, ""},
      {{"--print", "--printer", "Missing", "7/26/1995"}, false, 1,
       "zentrik: Cannot Open Printer: there is no printer named Missing" + noDialog},
      {{"--print", "--style", "13", "7/26/1995"}, false, 2,
       "zentrik: --style: no page style 13 (the styles are 0 to 12, 100 and 101)\n"
       "Try 'zentrik --help'.\n"},
      {{"--print", "7/26/1995"}, true, 1,
       "zentrik: Cannot Open Printer: no default printer: the print server cannot be reached" +
           noDialog},
      {{"--print", "--printer", "Office", "7/26/1995"}, true, 1,
       "zentrik: Cannot Open Printer: cannot open the printer Office: the print server cannot "
       "be reached" + noDialog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2] + (c.serverGone ? ", server gone" : ""));
    if (c.serverGone) UseCupsServer(goneSocket);
    const auto r = Zentrik(c.args);
    UseCupsServer(server->Socket());
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// The headless window backend with a hook in the abort procedure's pump:
// what a user (or the world) does while the job runs.
class HookedWindows : public HeadlessWindowBackend {
 public:
  std::function<void(int pump)> onPump;
  int pumps = 0;
  int PumpPendingMessages() override {
    ++pumps;
    if (onPump) onPump(pumps);
    return HeadlessWindowBackend::PumpPendingMessages();
  }
};

// The print job in this process, on the real CUPS service, under the
// program's main window.
class CupsJobInProcess : public CupsPrint {
 protected:
  void SetUp() override {
    CupsPrint::SetUp();
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", work.Path().c_str(), 1);
    previousWindows = SetWindowBackend(&windows);
    CupsPrinterOptions options;
    options.dialog = false;
    cups = CreateCupsPrinterService(options);
    previousPrinters = SetPrinterService(cups.get());
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
    MainWindowData.startDate = "7/26/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    main = MainWindowData.window;
    MarkJobs();
  }
  void TearDown() override {
    SetPrinterService(previousPrinters);
    SetWindowBackend(previousWindows);
    MainWindowData = MainWindowState{};
    AppSettings = Settings{};
  }
  int RunningJobId() {
    for (const CupsServer::Job& job : NewJobs())
      if (job.state < IPP_JSTATE_STOPPED) return job.id;
    return 0;
  }

  HookedWindows windows;
  WindowBackend* previousWindows = nullptr;
  std::unique_ptr<PrinterService> cups;
  PrinterService* previousPrinters = nullptr;
  Hwnd main = 0;
};

// The paper and printable area are the destination's default media and its
// margins as the server gives them (300 dpi); a sheet the printer reaches
// whole keeps the quarter inch of a page file; landscape turns the sheet
// and its margins with it, and a queue whose default orientation is fixed
// keeps it. The job asks for the media and orientation its pages have.
TEST_F(CupsJobInProcess, ThePaperAndPrintableAreaAreTheDestinationsOwn) {
  using O = PageOrientation;
  const struct {
    const char* queue;
    PageOrientation wanted, got;
    int width, height;  // the printable area
    const char* page;   // the PDF's page, points
    const char* media;
  } cases[] = {
      // Letter less a quarter inch at the sides, half an inch at the top and bottom.
      {kQueue, O::Portrait, O::Portrait, 2400, 3000, "612 x 792", "na_letter_8.5x11in"},
      {kQueue, O::Landscape, O::Landscape, 3000, 2400, "792 x 612", "na_letter_8.5x11in"},
      // A4 as the queue's PPD gives it, 595 x 842 points, with the same margins.
      {"A4-Office", O::Portrait, O::Portrait, 2329, 3208, "594.992 x 842.003", "iso_a4_210x297mm"},
      {"A4-Office", O::Landscape, O::Landscape, 3208, 2329, "842.003 x 594.992", "iso_a4_210x297mm"},
      // The whole sheet, which CUPS names so, less the quarter inch of a page file.
      {"WholeSheet", O::Portrait, O::Portrait, 2400, 3150, "612 x 792", "na_letter_8.5x11in_borderless"},
      {"Turned", O::Portrait, O::Landscape, 3000, 2400, "792 x 612", "na_letter_8.5x11in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + (c.wanted == O::Landscape ? " landscape" : " portrait"));
    MarkJobs();
    std::unique_ptr<PrinterDc> dc = cups->CreatePrinterDC("CUPS", c.queue, "");
    ASSERT_NE(dc, nullptr) << cups->LastError();
    EXPECT_EQ(dc->RequestOrientation(c.wanted), c.got);
    EXPECT_EQ(dc->Page().DeviceWidth(), c.width);
    EXPECT_EQ(dc->Page().DeviceHeight(), c.height);
    ASSERT_GT(dc->StartDoc("Zentrik Calendar"), 0) << dc->Error();
    EXPECT_EQ(dc->Page().DeviceWidth(), c.width);
    EXPECT_EQ(dc->Page().DeviceHeight(), c.height);
    ASSERT_GT(dc->NewFrame(), 0) << dc->Error();
    ASSERT_GT(dc->EndDoc(), 0) << dc->Error();
    const CupsServer::Job job = OnlyNewJob();
    EXPECT_EQ(server->JobAttribute(job.id, "media"), c.media);
    EXPECT_EQ(server->JobAttribute(job.id, "orientation-requested"),
              c.got == O::Landscape ? "landscape" : "portrait");
    EXPECT_EQ(PdfPageSize(server->DocumentOf(job.id)), c.page);
  }
}

// The print dialog's choice is the job: its destination, paper, orientation
// and colour become the job's media, orientation and colour mode, and its
// copies stay the program's own (the job asks for none); its file choice is
// the same cairo PDF written into the file, and nothing reaches the server;
// its cancel opens nothing.
TEST_F(CupsJobInProcess, ThePrintDialogsChoiceIsTheJob) {
  CupsPrinterOptions options;
  options.dialog = true;
  std::unique_ptr<PrinterService> service = CreateCupsPrinterService(options);
  ScopedScriptedPrintDialog scripted;
  PrintDialogState state;
  state.lastDestination = "Second";
  state.orientation = PageOrientation::Portrait;
  PrintDialogChoice choice;
  choice.destination = "A4-Office";
  choice.paperWidth = 21000;
  choice.paperLength = 29700;
  choice.orientation = PageOrientation::Landscape;
  choice.color = false;
  choice.copies = 3;
  scripted.dialog.answer = choice;

  MarkJobs();
  std::unique_ptr<PrinterDc> dc = service->PrintDialog(state);
  ASSERT_NE(dc, nullptr) << service->LastError();
  ASSERT_EQ(scripted.dialog.shown.size(), 1u);
  EXPECT_EQ(scripted.dialog.shown[0].destination, "Second");  // opened on the last choice
  EXPECT_EQ(scripted.dialog.shown[0].orientation, PageOrientation::Portrait);
  EXPECT_EQ(state.lastDestination, "A4-Office");
  EXPECT_EQ(dc->Destination(), "A4-Office");
  // The user's orientation stands against the style's.
  EXPECT_EQ(dc->RequestOrientation(PageOrientation::Portrait), PageOrientation::Landscape);
  EXPECT_EQ(dc->Page().DeviceWidth(), 3208);
  ASSERT_GT(dc->StartDoc("Zentrik Calendar"), 0) << dc->Error();
  test_support::PageOn(FindPageRoutine(0), CurrentDay(), dc->Page(), ProgramPaintOptions());
  ASSERT_GT(dc->NewFrame(), 0) << dc->Error();
  ASSERT_GT(dc->EndDoc(), 0) << dc->Error();
  const CupsServer::Job job = OnlyNewJob();
  EXPECT_EQ(job.destination, "A4-Office");
  EXPECT_EQ(server->JobAttribute(job.id, "media"), "iso_a4_210x297mm");
  EXPECT_EQ(server->JobAttribute(job.id, "orientation-requested"), "landscape");
  EXPECT_EQ(server->JobAttribute(job.id, "print-color-mode"), "monochrome");
  EXPECT_NE(server->JobAttribute(job.id, "copies"), "3");
  EXPECT_EQ(PdfPageSize(server->DocumentOf(job.id)), "842.003 x 594.992");
  EXPECT_NE(PdfText(server->DocumentOf(job.id)).find("Kin"), std::string::npos);

  // Print to File: the dialog names the paper or leaves it to the default.
  choice = PrintDialogChoice{};
  choice.file = work.File("dialog.pdf");
  scripted.dialog.answer = choice;
  MarkJobs();
  dc = service->PrintDialog(state);
  ASSERT_NE(dc, nullptr) << service->LastError();
  EXPECT_EQ(state.lastDestination, "");
  EXPECT_EQ(dc->Destination(), choice.file);
  // US Letter less the quarter inch of a page file.
  EXPECT_EQ(dc->Page().DeviceWidth(), 2400);
  EXPECT_EQ(dc->Page().DeviceHeight(), 3150);
  ASSERT_GT(dc->StartDoc("Zentrik Calendar"), 0) << dc->Error();
  test_support::PageOn(FindPageRoutine(0), CurrentDay(), dc->Page(), ProgramPaintOptions());
  ASSERT_GT(dc->NewFrame(), 0) << dc->Error();
  ASSERT_GT(dc->EndDoc(), 0) << dc->Error();
  dc.reset();
  const std::string info = RunCommand("pdfinfo", {choice.file}).out;
  EXPECT_NE(info.find("Producer:        cairo"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Zentrik Calendar"), std::string::npos) << info;
  EXPECT_EQ(PdfPageSize(choice.file), "612 x 792");
  const std::string printTo = work.File("print-to.pdf");
  ASSERT_EQ(Zentrik({"--print-to", printTo, "--style", "0", "7/26/1995"}).exitStatus, 0);
  EXPECT_EQ(Words(PdfText(choice.file)), Words(PdfText(printTo)));
  EXPECT_TRUE(NewJobs().empty());

  scripted.dialog.answer.reset();
  EXPECT_EQ(service->PrintDialog(state), nullptr);
  EXPECT_EQ(service->LastError(), "the print dialog was cancelled");
}

// A spool that fills its disk stops the job at the page it happens on, with
// the one message of a failed job, and the job is cancelled at the server:
// nothing of it is printed.
TEST_F(CupsJobInProcess, ASpoolThatFillsItsDiskStopsTheJobAndPrintsNothing) {
  AppSettings.Copies = 5;
  FileFaultPlan full({{FileCall::Write, 0, ENOSPC}});
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)), 1);
  EXPECT_FALSE(LastPrintJob().printed);
  EXPECT_EQ(LastPrintJob().detail, "cannot spool the job: No space left on device");
  EXPECT_EQ(windows.pumps, 0);  // stopped at the first page's end
  ASSERT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_EQ(windows.messageBoxes[0].rfind(kJobFailed, 0), 0u) << windows.messageBoxes[0];
  EXPECT_TRUE(IsWindowEnabled(main));
  ASSERT_TRUE(server->WaitUntilIdle());
  const std::vector<CupsServer::Job> jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, kCanceled);
  EXPECT_FALSE(std::filesystem::exists(server->DocumentOf(jobs[0].id)));
}

TEST_F(CupsJobInProcess, CancelDuringALongJobLeavesNoCompletedJob) {
  AppSettings.Copies = 300;
  windows.onPump = [](int pump) {
    if (pump == 3) PostMessage(AbortDialogWindow(), Msg::Command, IdCancel, 0);
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)), 1);
  EXPECT_TRUE(LastPrintJob().stopped);
  EXPECT_EQ(windows.pumps, 3);  // no page after the one the cancel came in
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(AbortDialogWindow(), 0u);
  EXPECT_TRUE(windows.messageBoxes.empty());
  ASSERT_TRUE(server->WaitUntilIdle());
  std::vector<CupsServer::Job> jobs = NewJobs();
  ASSERT_EQ(jobs.size(), 1u);  // made at the start of the document ...
  EXPECT_EQ(jobs[0].title, "Zentrik Calendar");
  EXPECT_EQ(jobs[0].state, kCanceled);  // ... and cancelled there, never printed
}

TEST_F(CupsJobInProcess, AJobCancelledFromOutsideStopsWithAMessage) {
  AppSettings.Copies = 50;
  windows.onPump = [this](int pump) {
    if (pump == 2) cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue, RunningJobId(), 0);
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_EQ(windows.pumps, 2);
  ASSERT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_EQ(windows.messageBoxes[0].rfind(kJobFailed, 0), 0u) << windows.messageBoxes[0];
  EXPECT_NE(windows.messageBoxes[0].find("cancelled"), std::string::npos)
      << windows.messageBoxes[0];
  EXPECT_TRUE(IsWindowEnabled(main));
  ASSERT_TRUE(server->WaitUntilIdle());
  for (const CupsServer::Job& job : NewJobs()) EXPECT_NE(job.state, kCompleted);
}

TEST_F(CupsJobInProcess, AQueueRemovedDuringTheJobStopsItWithAMessage) {
  std::string error;
  ASSERT_TRUE(server->AddQueue("Doomed", false, error)) << error;
  std::unique_ptr<PrinterService> doomed;
  // The job goes to the queue that will disappear.
  NamedPrinterService named(*cups, "Doomed");
  SetPrinterService(&named);
  AppSettings.Copies = 50;
  windows.onPump = [this](int pump) {
    if (pump == 2) server->RemoveQueue("Doomed");
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  SetPrinterService(cups.get());
  ASSERT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_EQ(windows.messageBoxes[0].rfind(kJobFailed, 0), 0u) << windows.messageBoxes[0];
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(LastPrintJob().printed);
}

// The job's keeper, told to cancel, keeps trying on the server that is
// gone; the test ends it.
TEST_F(CupsJobInProcess, TheServerStoppingDuringTheJobStopsItWithAMessage) {
  EndsProcessesStartedMeanwhile keeper;
  CupsServer doomed;
  std::string error;
  ASSERT_TRUE(doomed.Start(error)) << error;
  ASSERT_TRUE(doomed.AddQueue("Office", true, error)) << error;
  AppSettings.Copies = 50;
  windows.onPump = [&doomed](int pump) {
    if (pump == 2) doomed.Stop();
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  UseCupsServer(server->Socket());
  ASSERT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_EQ(windows.messageBoxes[0].rfind(kJobFailed, 0), 0u) << windows.messageBoxes[0];
  EXPECT_NE(windows.messageBoxes[0].find("cannot be reached"), std::string::npos)
      << windows.messageBoxes[0];
  EXPECT_EQ(windows.pumps, 2);  // no page after the server went
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(AbortDialogWindow(), 0u);
  EXPECT_FALSE(LastPrintJob().printed);
}

}  // namespace
