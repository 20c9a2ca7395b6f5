// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a real CUPS server started by the tests (tests/cups/
// cups_server.h): the jobs `zentrik --print` hands over, every page style
// against its --print-to PDF, colour, named and missing queues, no default
// printer, a stopped, silent, killed or restarted server and a stopped
// printer, jobs killed at any moment and while they are sent (never a job
// left at the server), a document that cannot be spooled whole; and, in
// this process, the paper and printable area of queues of different
// default media, the print dialog's choice, a temporary folder that fills
// up (by fault injection), a job cancelled from the abort dialog, its
// queue removed or its server gone or silent while it runs.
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

// How the message of a job that failed begins, its reason after it.
constexpr const char* kFailedJobStart = "The print job failed (";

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

// The targets of a process's open files (/proc/PID/fd); empty once it ended.
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code gone;
    files.push_back(std::filesystem::read_symlink(entry.path(), gone).string());
  }
  return files;
}

// The program holds a connection to the server: a socket among its open
// files. It holds none while it draws (every request opens its own).
bool HoldsASocket(pid_t pid) {
  for (const std::string& file : OpenFilesOf(pid))
    if (file.rfind("socket:", 0) == 0) return true;
  return false;
}

// The program holds its job's document: an unnamed file in dir, as
// /proc shows one ("DIR/#123 (deleted)"). It opens it once its printer is
// open, after the lookups at the server.
bool HoldsItsDocument(pid_t pid, const std::string& dir) {
  const std::string end = " (deleted)";
  for (const std::string& file : OpenFilesOf(pid))
    if (file.rfind(dir + "/", 0) == 0 && file.size() > end.size() &&
        file.compare(file.size() - end.size(), end.size(), end) == 0)
      return true;
  return false;
}

// Waits up to seconds until holds(pid) is true; false when it ended first
// (not reaped: its status stays for waitpid) or the time ran out.
bool WaitUntil(pid_t pid, const std::function<bool(pid_t)>& holds, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return false;
    if (holds(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Waits up to seconds for child to end; its status, or -1 when it did not.
int EndedWithin(pid_t child, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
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
  // `zentrik ARGS`, started in the background with no output, with its
  // temporary files in tmp (the work folder when empty); its process id.
  pid_t StartZentrik(const std::vector<std::string>& args, const std::string& tmp = {}) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> words = {"zentrik"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string tmpdir = tmp.empty() ? work.Path().string() : tmp;
    const pid_t child = fork();
    if (child == 0) {
      ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
      ::setenv("TMPDIR", tmpdir.c_str(), 1);
      ::setenv("DISPLAY", "", 1);
      ::setenv("WAYLAND_DISPLAY", "", 1);
      ::chdir(work.Path().c_str());
      // Not ignored, even when the tests run under nohup or in the background.
      ::signal(SIGHUP, SIG_DFL);
      ::signal(SIGINT, SIG_DFL);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv(ZENTRIK_EXE, argv.data());
      _exit(127);
    }
    return child;
  }
  // The pages of StartLongJob's job: enough that a kill within its first
  // 2.5 s finds it still drawing.
  static constexpr int kLongJobCopies = 200;
  // `zentrik --print --style 10 --copies COPIES 7/26/1995`, a job of some
  // seconds at kLongJobCopies.
  pid_t StartLongJob(int copies = kLongJobCopies) {
    return StartZentrik({"--print", "--style", "10", "--copies", std::to_string(copies), "7/26/1995"});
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
  // The server's refusal of the one request, in its own words.
  EXPECT_EQ(r.err, "zentrik: The print job failed (cannot send the job to Paused: Destination "
                   "\"Paused\" is not accepting jobs.); nothing was printed\n");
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
// never an empty system error ("Success").
TEST_F(CupsPrint, AServerKilledDuringAListIsTheReasonGiven) {
  CupsServer doomed;
  std::string error;
  ASSERT_TRUE(doomed.Start(error)) << error;
  ASSERT_TRUE(doomed.AddQueue("Office", true, error)) << error;
  test_support::WriteFile(work.File("dates.lst"), "7/26/1995\n7/27/1995\n7/28/1995\n");
  std::thread killer([&doomed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    doomed.Signal(SIGKILL);
  });
  const auto r = Zentrik({"--list", "dates.lst", "--print", "--style", "10", "--copies", "40"});
  killer.join();
  doomed.Stop();
  UseCupsServer(server->Socket());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("the print server cannot be reached"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
}

// Every job of jobs is finished and whole: printed with pages pages (a
// kill that came once the server had the whole request), never queued,
// held, cancelled or cut.
void ExpectOnlyWholeJobs(const CupsServer& at, const std::vector<CupsServer::Job>& jobs,
                         int pages) {
  for (const CupsServer::Job& job : jobs) {
    EXPECT_EQ(job.state, kCompleted) << "job " << job.id;
    EXPECT_EQ(PdfPageCount(at.DocumentOf(job.id)), pages) << "job " << job.id;
  }
}

// A long job killed at a random moment by each signal: the program ends by
// that signal, and the server keeps no job of it: the job exists there only
// once its one request arrived whole, and then it is printed whole. A kill
// the job outran finds it printed whole too. So does a list of jobs: each
// job before the kill printed whole, none after it, none cut.
TEST_F(CupsPrint, AJobKilledAtAnyMomentIsLeftNowhere) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(20, 2500);  // ms after the start
  std::string list;
  for (int day = 1; day <= 20; ++day) list += "3/" + std::to_string(day) + "/1996\n";
  test_support::WriteFile(work.File("dates.lst"), list);
  for (const bool isList : {false, true}) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
      for (int round = 0; round < 2; ++round) {
        const int ms = moment(random);
        SCOPED_TRACE(std::string(isList ? "--list " : "") + strsignal(sig) + " after " +
                     std::to_string(ms) + " ms");
        MarkJobs();
        const pid_t child =
            isList ? StartZentrik({"--list", "dates.lst", "--print", "--style", "10", "--copies", "10"})
                   : StartLongJob();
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
        EXPECT_TRUE(server->WaitUntilIdle(20));
        const std::vector<CupsServer::Job> jobs = NewJobs();
        if (!isList) {
          EXPECT_LE(jobs.size(), 1u);
        }
        if (outran) {
          EXPECT_EQ(jobs.size(), isList ? 20u : 1u);
        }
        ExpectOnlyWholeJobs(*server, jobs, isList ? 10 : kLongJobCopies);
      }
    }
  }
}

// A job caught while it is sent: the server is stopped (SIGSTOP) once the
// program draws, so that the program's one request stays unfinished, its
// document larger than the socket takes. Killed there by any signal, the
// program ends by it at once (it does not wait out the server's silence,
// which is shorter than one request's bound), and the server, continued,
// makes no job of the request cut short. Without a signal the stop only
// delays the job, which then prints whole.
TEST_F(CupsPrint, AJobCutWhileItIsSentIsLeftNowhere) {
  constexpr int kCopies = 30;  // about 2 MB of PDF
  for (int sig : {0, SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(sig == 0 ? "no signal" : strsignal(sig));
    CupsServer paused;
    std::string error;
    ASSERT_TRUE(paused.Start(error)) << error;
    ASSERT_TRUE(paused.AddQueue("Office", true, error)) << error;
    const std::string tmp = work.Path().string();
    const pid_t child = StartLongJob(kCopies);
    ASSERT_GT(child, 0);
    const bool drawing =
        WaitUntil(child, [&tmp](pid_t pid) { return HoldsItsDocument(pid, tmp); }, 60);
    ASSERT_TRUE(paused.Signal(SIGSTOP));
    const bool sending = drawing && WaitUntil(child, HoldsASocket, 120);
    if (sending) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    if (sig != 0) {
      ::kill(child, sig);
      status = EndedWithin(child, 2.0);
      EXPECT_NE(status, -1) << "the program waited on the stopped server";
    }
    paused.Signal(SIGCONT);
    if (status == -1 || sig == 0) {
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    ASSERT_TRUE(drawing) << "the program never opened its document";
    ASSERT_TRUE(sending) << "the program never sent its document";
    EXPECT_TRUE(paused.WaitUntilIdle(20));
    const std::vector<CupsServer::Job> jobs = paused.Jobs();
    if (sig != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_TRUE(jobs.empty()) << jobs.size() << " jobs, the first in state " << jobs[0].state;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ASSERT_EQ(jobs.size(), 1u);
      ExpectOnlyWholeJobs(paused, jobs, kCopies);
    }
  }
  UseCupsServer(server->Socket());
}

// The server restarted while the program draws its job (stopped as a
// system stops it, and started again): the program, which holds nothing at
// the server meanwhile, sends the job whole once the server is back. Killed
// while the server is down it leaves nothing, then or after.
TEST_F(CupsPrint, AServerRestartedDuringAJobKeepsNoJobOfIt) {
  constexpr int kCopies = 100;
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "killed while the server is down" : "the server back before the end");
    CupsServer restarting;
    std::string error;
    ASSERT_TRUE(restarting.Start(error)) << error;
    ASSERT_TRUE(restarting.AddQueue("Office", true, error)) << error;
    const std::string tmp = work.Path().string();
    const pid_t child = StartLongJob(kCopies);
    ASSERT_GT(child, 0);
    const bool drawing =
        WaitUntil(child, [&tmp](pid_t pid) { return HoldsItsDocument(pid, tmp); }, 60);
    // Held in the middle of its pages while the server goes and comes back,
    // so that a fast machine cannot finish the pages (and find no server)
    // before the kill or the restart.
    ::kill(child, SIGSTOP);
    restarting.Stop();
    int status = 0;
    if (kill) {
      ::kill(child, SIGKILL);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status)) << status;
    }
    ASSERT_TRUE(restarting.Start(error)) << error;
    if (!kill) {
      ::kill(child, SIGCONT);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_TRUE(drawing) << "the program never opened its document";
    EXPECT_TRUE(restarting.WaitUntilIdle(30));
    const std::vector<CupsServer::Job> jobs = restarting.Jobs();
    EXPECT_EQ(jobs.size(), kill ? 0u : 1u);
    ExpectOnlyWholeJobs(restarting, jobs, kCopies);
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

// A document that cannot be spooled whole, on the command line: its
// temporary folder missing, or its file past the size the system lets it
// grow to (ulimit -f, as a small folder fills): one message naming the file
// and the cause, exit 1, and nothing is sent. A list says so for each job.
TEST_F(CupsPrint, ACommandLineJobThatCannotBeSpooledWholeSendsNothing) {
  const std::string dir = work.Path().string(), missing = work.File("missing");
  const std::string small = "ulimit -f 100; exec \"$0\" \"$@\"";
  const std::string failed = "The print job failed (cannot write the job's temporary file in \"" +
                             dir + "\": File too large); nothing was printed\n";
  test_support::WriteFile(work.File("dates.lst"), "7/26/1995\n7/27/1995\n");
  MarkJobs();
  auto r = Zentrik({"--print", "--style", "10", "--copies", "50", "7/26/1995"},
                   {"TMPDIR=" + missing});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "zentrik: Unable to start print job: cannot write the job's temporary file in \"" +
                       missing + "\": No such file or directory\n");
  for (int style : {10, 2, 9}) {
    SCOPED_TRACE("style " + std::to_string(style));
    r = RunCommand("/bin/sh",
                   {"-c", small, ZENTRIK_EXE, "--print", "--style", std::to_string(style),
                    "--copies", "50", "7/26/1995"},
                   dir, {"TMPDIR=" + dir, "XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=",
                         "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "zentrik: " + failed);
  }
  r = RunCommand("/bin/sh",
                 {"-c", small, ZENTRIK_EXE, "--list", "dates.lst", "--print", "--style", "10",
                  "--copies", "50"},
                 dir, {"TMPDIR=" + dir, "XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=",
                       "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "2 lines: 0 notes, 2 print jobs, 2 failed\n");
  EXPECT_EQ(r.err, "zentrik: 7/26/1995: " + failed + "zentrik: 7/27/1995: " + failed);
  EXPECT_TRUE(server->WaitUntilIdle());
  EXPECT_TRUE(NewJobs().empty());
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
// its cancel opens nothing and is told apart from no dialog at all.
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

  EXPECT_FALSE(state.cancelled);
  scripted.dialog.answer.reset();
  EXPECT_EQ(service->PrintDialog(state), nullptr);
  EXPECT_EQ(service->LastError(), "the print dialog was cancelled");
  EXPECT_TRUE(state.cancelled);  // its user's no, which a list batch ends at
  // No dialog to show is no one's cancel.
  SetPrintDialog(nullptr);
  EXPECT_EQ(service->PrintDialog(state), nullptr);
  EXPECT_FALSE(state.cancelled);
  SetPrintDialog(&scripted.dialog);
}

// The job's document cannot be spooled whole: the first write or the last
// one fails (a full temporary folder), a write is cut short and the next
// one fails (a folder filling up), a write meets an I/O error, or no file
// can be made there at all. The job stops at the page it happens on with
// the one message of a failed job, naming the file and the cause, and
// nothing reaches the server.
TEST_F(CupsJobInProcess, ADocumentThatCannotBeSpooledWholeSendsNothing) {
  const std::string tmp = work.Path().string();
  const char* previousTmp = std::getenv("TMPDIR");
  const std::string keptTmp = previousTmp != nullptr ? previousTmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  constexpr int kCopies = 5;
  AppSettings.Copies = kCopies;
  int writes = 0;  // in a job that spools whole
  {
    FileFaultPlan none({});
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)), 1);
    ASSERT_TRUE(LastPrintJob().printed) << LastPrintJob().detail;
    writes = none.Calls(FileCall::Write);
  }
  ASSERT_GT(writes, 3);
  MarkJobs();
  const std::string file = "cannot write the job's temporary file in \"" + tmp + "\": ";
  const struct {
    const char* what;
    std::vector<FileFault> faults;
    int pumps;  // pages ended before the job stopped
    std::string detail;
    const char* message;
  } cases[] = {
      {"the first write", {{FileCall::Write, 1, ENOSPC}}, 0, file + "No space left on device",
       kFailedJobStart},
      {"the last write", {{FileCall::Write, writes, ENOSPC}}, kCopies,
       file + "No space left on device", kFailedJobStart},
      {"a short write, then none",
       {{FileCall::Write, 2, FileFault::kShort}, {FileCall::Write, 3, ENOSPC}}, -1,
       file + "No space left on device", kFailedJobStart},
      {"an I/O error", {{FileCall::Write, 2, EIO}}, -1, file + "Input/output error", kFailedJobStart},
      {"no file can be made", {{FileCall::Open, 1, ENOENT}}, 0,
       file + "No such file or directory", kCannotStartJob},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    windows.pumps = 0;
    windows.messageBoxes.clear();
    {
      FileFaultPlan plan(c.faults);
      // A job that cannot start returns 0, as every failed start does.
      EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)), c.message == kCannotStartJob ? 0 : 1);
      EXPECT_EQ(plan.Hits(), int(c.faults.size()));
    }
    EXPECT_FALSE(LastPrintJob().printed);
    EXPECT_EQ(LastPrintJob().detail, c.detail);
    if (c.pumps >= 0) {
      EXPECT_EQ(windows.pumps, c.pumps);
    } else {
      EXPECT_LT(windows.pumps, kCopies);
    }
    ASSERT_EQ(windows.messageBoxes.size(), 1u);
    EXPECT_EQ(windows.messageBoxes[0].rfind(c.message, 0), 0u) << windows.messageBoxes[0];
    EXPECT_NE(windows.messageBoxes[0].find(c.detail.substr(1)), std::string::npos)
        << windows.messageBoxes[0];
    EXPECT_TRUE(IsWindowEnabled(main));
  }
  if (previousTmp != nullptr) {
    ::setenv("TMPDIR", keptTmp.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_TRUE(server->WaitUntilIdle());
  EXPECT_TRUE(NewJobs().empty());
}

// Cancel from the abort dialog stops the job at the page it came in, before
// anything was sent: the server has no job of it.
TEST_F(CupsJobInProcess, CancelDuringALongJobSendsNothing) {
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
  EXPECT_TRUE(NewJobs().empty());
}

// The queue removed while the pages are drawn: the job's one request is
// refused, with the server's reason, and nothing is printed.
TEST_F(CupsJobInProcess, AQueueRemovedDuringTheJobStopsItWithAMessage) {
  std::string error;
  ASSERT_TRUE(server->AddQueue("Doomed", false, error)) << error;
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
  EXPECT_EQ(windows.messageBoxes[0].rfind(kFailedJobStart, 0), 0u) << windows.messageBoxes[0];
  EXPECT_NE(windows.messageBoxes[0].find("cannot send the job to Doomed"), std::string::npos)
      << windows.messageBoxes[0];
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_FALSE(LastPrintJob().printed);
  ASSERT_TRUE(server->WaitUntilIdle());
  EXPECT_TRUE(NewJobs().empty());
}

// The jobs of a list follow each other closely: what the server said of
// the destination is asked once for them. A job the server then does not
// take (its queue gone meanwhile) fails with the server's reason, and the
// next job asks again, and finds no printer.
TEST_F(CupsJobInProcess, JobsInARowAskTheServerOnceUntilOneIsNotTaken) {
  std::string error;
  ASSERT_TRUE(server->AddQueue("Brief", false, error)) << error;
  NamedPrinterService named(*cups, "Brief");
  SetPrinterService(&named);
  AppSettings.Copies = 1;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_TRUE(LastPrintJob().printed) << LastPrintJob().detail;
  ASSERT_TRUE(server->WaitUntilIdle());
  EXPECT_EQ(NewJobs().size(), 1u);
  ASSERT_TRUE(server->RemoveQueue("Brief"));
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);  // opened on what the server said before
  EXPECT_FALSE(LastPrintJob().printed);
  EXPECT_EQ(LastPrintJob().detail.rfind("cannot send the job to Brief: ", 0), 0u)
      << LastPrintJob().detail;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 0);
  EXPECT_EQ(LastPrintJob().detail,
            "there is no printer named Brief; no print dialog can be shown here");
  SetPrinterService(cups.get());
  ASSERT_EQ(windows.messageBoxes.size(), 2u);
  EXPECT_EQ(windows.messageBoxes[0].rfind(kFailedJobStart, 0), 0u) << windows.messageBoxes[0];
  EXPECT_EQ(windows.messageBoxes[1].rfind(kCannotOpenPrinter, 0), 0u) << windows.messageBoxes[1];
}

// The server gone while the pages are drawn: the job's one request finds
// no server, and the job fails with the reason once its pages are drawn.
TEST_F(CupsJobInProcess, TheServerStoppingDuringTheJobStopsItWithAMessage) {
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
  EXPECT_EQ(windows.messageBoxes[0].rfind(kFailedJobStart, 0), 0u) << windows.messageBoxes[0];
  EXPECT_NE(windows.messageBoxes[0].find("cannot be reached"), std::string::npos)
      << windows.messageBoxes[0];
  EXPECT_EQ(windows.pumps, 50);  // every page drawn: nothing asks the server meanwhile
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(AbortDialogWindow(), 0u);
  EXPECT_FALSE(LastPrintJob().printed);
}

// The server stopped (SIGSTOP) as the last page ends: the job's one request,
// larger than the socket takes, finds it silent and fails within its bound
// with the reason; the server, continued, makes no job of the request cut
// short.
TEST_F(CupsJobInProcess, ASilentServerMakesNoJobOfTheRequestCutShort) {
  CupsServer silent;
  std::string error;
  ASSERT_TRUE(silent.Start(error)) << error;
  ASSERT_TRUE(silent.AddQueue("Office", true, error)) << error;
  constexpr int kCopies = 30;  // about 2 MB of PDF
  AppSettings.Copies = kCopies;
  windows.onPump = [&silent](int pump) {
    if (pump == kCopies) silent.Signal(SIGSTOP);
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)), 1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  silent.Signal(SIGCONT);
  EXPECT_LT(seconds, 30);
  EXPECT_FALSE(LastPrintJob().printed);
  ASSERT_EQ(windows.messageBoxes.size(), 1u);
  EXPECT_NE(windows.messageBoxes[0].find("the print server does not answer"), std::string::npos)
      << windows.messageBoxes[0];
  EXPECT_TRUE(silent.WaitUntilIdle());
  EXPECT_TRUE(silent.Jobs().empty());
  UseCupsServer(server->Socket());
}

}  // namespace
