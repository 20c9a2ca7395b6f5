// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file batch in the main window, on the headless window backend:
// Ctrl+Delete loads the list, the idle tick handles one line per tick, the
// animation's hold and modal dialogs pause it, Shift+Delete opens an editor.
#include <gtest/gtest.h>
#include <libintl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/planner_notes.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"
#include "platform/launch/recording_launcher.h"
#include "platform/print/headless_printer.h"
#include "platform/window/headless_window.h"
#include "platform/window/session.h"
#include "print/print_job.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/commands.h"
#include "shell/list_batch.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "shell/window_batch.h"
#include "tests/support/later_start_server.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using Ticks = std::vector<std::string>;

std::string Describe(const GregorianDate& d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

class WindowBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DISPLAY"})
      if (const char* old = std::getenv(name)) saved_[name] = old;
    ::setenv("XDG_CONFIG_HOME", config.Path().string().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().string().c_str(), 1);
    ::setenv("DISPLAY", ":headless", 1);
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
    PlannerNoteCount = 0;
  }
  void TearDown() override {
    AbandonListBatch();
    SetListBatchHooks({});
    PlannerNoteCount = 0;
    MainWindowData = MainWindowState{};
    AppSettings = Settings{};
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DISPLAY"}) {
      if (saved_.count(name)) ::setenv(name, saved_[name].c_str(), 1);
      else ::unsetenv(name);
    }
  }

  std::string ListPath() { return (config.Path() / "zentrik" / "zentrik.lst").string(); }
  void WriteList(const std::string& bytes) {
    fs::create_directories(config.Path() / "zentrik");
    ASSERT_TRUE(test_support::WriteFile(ListPath(), bytes));
  }
  void WriteSettings(const std::string& text) {
    fs::create_directories(config.Path() / "zentrik");
    ASSERT_TRUE(test_support::WriteFile(config.Path() / "zentrik" / "zentrik.ini", text));
  }

  void Start(const char* date = "5/15/2001") {
    MainWindowData.startDate = date;
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    main = MainWindowData.window;
  }

  // Ctrl+Delete, dispatched; the window's hooks, with the print job
  // recorded instead of printed.
  void CtrlDelete() {
    hw.PressKey(KeyDelete, true, false);
    hw.Drain();
    ListBatchHooks hooks = WindowListBatchHooks();
    hooks.startPrintJob = [this](const Day& day, int16_t style) {
      jobs.push_back(Describe(day.date) + " style " + std::to_string(style) + " kin " +
                     std::to_string(day.record.kin));
      return true;
    };
    SetListBatchHooks(hooks);
  }

  // One turn of the loop; what it printed or noted: "job ...", "note ...", "".
  std::string Turn() {
    const std::size_t before = jobs.size();
    const int16_t notes = PlannerNoteCount;
    int exitCode = 0;
    EXPECT_TRUE(RunLoopOnce(exitCode));
    if (jobs.size() > before) return "job " + jobs.back();
    if (PlannerNoteCount > notes) {
      const PlannerNote& n = PlannerNotes[PlannerNoteCount - 1];
      return "note " + Describe({n.month, n.day, n.year}) + " " + n.text;
    }
    return "";
  }
  // Turns of the loop until it waits for input with nothing else to do.
  bool RunUntilIdle(int maxTurns = 10000) {
    int exitCode = 0;
    for (int i = 0; i < maxTurns; ++i) {
      if (IdleWaitMs() < 0 && !hw.Pending()) return true;
      if (!RunLoopOnce(exitCode)) return false;
    }
    return false;
  }
  Ticks RunBatch() {
    Ticks ticks;
    for (int i = 0; i < 10000 && GetListBatchStatus().pending; ++i) ticks.push_back(Turn());
    return ticks;
  }

  TempDir config, runtime;
  ScopedHeadlessWindows windows;
  HeadlessWindowBackend& hw = windows.backend;
  Hwnd main = 0;
  std::vector<std::string> jobs;

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(WindowBatchTest, CtrlDeleteRunsTheListOneLinePerIdleTick) {
  WriteList("+7/26/1995 Dia 1\r\n=7/27/1995\r\n7/28/1995");
  Start();
  AppSettings.PrintPageStyle = 5;
  const int paints = hw.paints;
  const int16_t shownKin = CurrentMayan.kin;
  CtrlDelete();
  ASSERT_TRUE(GetListBatchStatus().pending);
  // The note sets the date but neither rebuilds nor repaints.
  EXPECT_EQ(Turn(), "note 7/26/1995 Dia 1");
  EXPECT_EQ(Describe(CurrentDate), "7/26/1995");
  EXPECT_EQ(CurrentMayan.kin, shownKin);
  EXPECT_EQ(hw.paints, paints);
  EXPECT_EQ(Turn(), "job 7/27/1995 style 5 kin 94");
  EXPECT_EQ(Turn(), "job 7/28/1995 style 5 kin 95");
  EXPECT_FALSE(GetListBatchStatus().pending);
  EXPECT_EQ(IdleWaitMs(), -1);  // nothing left: the loop waits for input again
  EXPECT_EQ(hw.beeps, 0);
  EXPECT_TRUE(hw.messageBoxes.empty());

  // A following PageDown steps from the last line's date.
  hw.PressKey(KeyPageDown);
  hw.Drain();
  EXPECT_EQ(Describe(CurrentDate), "7/29/1995");
}

// The list's reading rules, each list run by Ctrl+Delete from 5/15/2001.
TEST_F(WindowBatchTest, TheListsLinesReadByTheDateRules) {
  struct Case {
    std::string list;
    Ticks ticks;
  };
  std::string hundredAndFive;
  for (int i = 1; i <= 105; ++i) hundredAndFive += "+1/" + std::to_string(i % 28 + 1) + "/1999 n\n";
  hundredAndFive += "0/0/0\n";
  const Case cases[] = {
      {"#7/26/1995\n", {"job 5/7/1926 style 0 kin 48"}},
      {"7//26/1995\n", {"job 7/15/1926 style 0 kin 117"}},
      {"+12/24\n+0/0/0\n", {"note 12/24/2001 ", "note 12/24/2001 "}},
      {"\n7/28/1995", {"", "job 7/28/1995 style 0 kin 95"}},
      {"+7/26/1995 a\r\n+7/26/1995 b\r\n", {"note 7/26/1995 a", "note 7/26/1995 b"}},
  };
  Start();
  for (const Case& c : cases) {
    CurrentDate = {5, 15, 2001};
    WriteList(c.list);
    CtrlDelete();
    EXPECT_EQ(RunBatch(), c.ticks) << testing::PrintToString(c.list);
  }
  // More than a hundred notes: the first hundred are kept; the 105th line's
  // date is the date of the line after it.
  WriteList(hundredAndFive);
  CtrlDelete();
  const Ticks ticks = RunBatch();
  EXPECT_EQ(PlannerNoteCount, 100);
  EXPECT_EQ(ticks.back(), "job 1/22/1999 style 0 kin 68");
}

TEST_F(WindowBatchTest, CtrlDeleteTwiceRunsTheWholeListAgain) {
  WriteList("+7/26/1995 Dia 1\n+7/26/1995 Dia 2\n7/27/1995\n");
  Start();
  CtrlDelete();
  const Ticks first = RunBatch();
  CurrentDate = {5, 15, 2001};
  CtrlDelete();
  EXPECT_EQ(RunBatch(), first);
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(PlannerNoteCount, 2);
  // A second load in the middle of a batch starts over with the list.
  CtrlDelete();
  Turn();
  CtrlDelete();
  EXPECT_EQ(RunBatch(), first);
}

TEST_F(WindowBatchTest, AMissingListBeepsAndOthersAreTold) {
  Start();
  CtrlDelete();
  EXPECT_EQ(hw.beeps, 1);
  EXPECT_FALSE(GetListBatchStatus().pending);
  fs::create_directories(ListPath());  // a folder where the list should be
  CtrlDelete();
  EXPECT_EQ(hw.beeps, 1);
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_EQ(hw.messageBoxes[0], "The list file " + ListPath() + " is not a regular file.");
}

TEST_F(WindowBatchTest, TheAnimationsHoldAndModalDialogsPauseTheBatch) {
  WriteSettings("[Viewing]\nAnimate=1\n");
  WriteList("1/1/2000\n1/2/2000\n");
  Start();
  int exitCode = 0;
  while (MainWindowData.AnimationInsetX > 0) ASSERT_TRUE(RunLoopOnce(exitCode));
  CtrlDelete();
  // The hold: ticks run, the batch waits.
  for (int i = 0; i < 60 && AppSettings.Animate != 0; ++i) {
    hw.clock += 100;
    IdleTick();
    if (AppSettings.Animate != 0) {
      EXPECT_TRUE(jobs.empty());
    }
  }
  ASSERT_EQ(AppSettings.Animate, 0);
  // A modal dialog: the nested loop runs no line.
  std::size_t jobsInside = 99;
  hw.ScriptDialog("MayanAboutSpanish", [&](HeadlessDialog& d) {
    const std::size_t before = jobs.size();
    for (int i = 0; i < 20; ++i) {
      RunLoopOnce(exitCode);
      IdleTick();
    }
    jobsInside = jobs.size() - before;
    d.Press(IdOk);
  });
  HandleCommand(CmdAbout);
  EXPECT_EQ(jobsInside, 0u);
  RunBatch();
  EXPECT_EQ(jobs, (std::vector<std::string>{"1/1/2000 style 0 kin 152", "1/2/2000 style 0 kin 153"}));
}

// The real print job on the headless printer: a job per date line, each
// with its date's pages; a job that fails tells the user and the batch goes on.
TEST_F(WindowBatchTest, EveryDateLineIsOnePrintJobAndAFailureDoesNotStopTheBatch) {
  ScopedHeadlessPrinters printers;
  printers.service.defaultEntry = "Office,CUPS,ipp://printhost/printers/Office";
  printers.service.destinations = {"Office"};
  WriteList("+7/28/1995 Dentista\n7/27/1995\n7/26/1995\n3/6/1996\n");
  Start();
  AppSettings.PrintPageStyle = 5;
  AppSettings.Copies = 2;
  int page = 0;
  printers.service.onNewFrame = [&](int) {
    // The second job (pages 3 and 4) fails at its end.
    ++page;
    printers.service.failEndDoc = (page == 3 || page == 4) ? -1 : 0;
  };
  hw.PressKey(KeyDelete, true, false);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(GetListBatchStatus().pending);
  const ListBatchCounts counts = GetListBatchStatus().counts;
  EXPECT_EQ(counts.jobs, 3);
  EXPECT_EQ(counts.failures, 1);
  ASSERT_EQ(printers.service.jobs.size(), 3u);
  const char* weeks[] = {"Semana del 27 de julio 1995", "Semana del 26 de julio 1995",
                         "Semana del 6 de marzo 1996"};
  for (int i = 0; i < 3; ++i) {
    const HeadlessJob& job = *printers.service.jobs[i];
    EXPECT_EQ(job.name, "Zentrik Calendar");
    EXPECT_EQ(job.printed, i != 1) << i;
    ASSERT_EQ(job.pages.size(), 2u) << i;
    std::string text;
    for (const Primitive& p : job.pages[0])
      if (p.kind == Primitive::Text) text += p.text + "\n";
    EXPECT_NE(text.find(weeks[i]), std::string::npos) << text;
    EXPECT_EQ(text.find("Dentista") != std::string::npos, i < 2) << i;
  }
  EXPECT_EQ(hw.messageBoxes.size(), 1u);  // the failed job's own message
  EXPECT_TRUE(IsWindowEnabled(main));
}

// With no default printer each date line asks the print dialog. Its Cancel
// ends the batch there, with one message of what was printed of the
// list's dates: no further dialog, the notes read so far kept and no later
// one, the date of the cancelled line shown. A later load runs the whole
// list again.
TEST_F(WindowBatchTest, CancelInTheBatchsPrintDialogEndsTheBatchWithOneMessage) {
  const std::string list =
      "+7/25/1995 Nota\n7/26/1995\n\n+7/27/1995 Otra\n=7/27/1995\n7/28/1995\n"
      "+7/30/1995 Tarde\n7/29/1995\n";
  const struct {
    const char* what;
    int cancelAt;  // the dialog (1-based) whose Cancel ends it
    int notes;     // notes read until then
    const char* lastNote;  // the note of 7/30/1995, read only before the last date
    GregorianDate shown;
    const char* message;
  } cases[] = {
      {"at the first date", 1, 1, "", {7, 26, 1995},
       "Printing the list file was cancelled: 0 of 4 dates printed."},
      {"at the second", 2, 2, "", {7, 27, 1995},
       "Printing the list file was cancelled: 1 of 4 dates printed."},
      {"at the last", 4, 3, "Tarde", {7, 29, 1995},
       "Printing the list file was cancelled: 3 of 4 dates printed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedHeadlessWindows fresh;
    HeadlessWindowBackend& b = fresh.backend;
    MainWindowData = MainWindowState{};
    ScopedHeadlessPrinters printers;
    printers.service.defaultEntry = "";  // no default printer
    printers.service.destinations = {"Office"};
    printers.service.dialogChoice = c.cancelAt == 1 ? "" : "Office";
    printers.service.onNewFrame = [&](int) {
      // The job before the one to cancel has its page: the next dialog cancels.
      if (int(printers.service.jobs.size()) == c.cancelAt - 1) printers.service.dialogChoice.clear();
    };
    WriteList(list);
    MainWindowData.startDate = "5/15/2001";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    b.PressKey(KeyDelete, true, false);
    int exitCode = 0;
    for (int i = 0; i < 1000 && (IdleWaitMs() >= 0 || b.Pending()); ++i)
      ASSERT_TRUE(RunLoopOnce(exitCode));
    const ListBatchStatus status = GetListBatchStatus();
    EXPECT_FALSE(status.pending);
    EXPECT_TRUE(status.counts.cancelled);
    EXPECT_EQ(status.counts.printed, c.cancelAt - 1);
    EXPECT_EQ(status.counts.failures, 0);
    EXPECT_EQ(status.counts.dates, 4);
    EXPECT_EQ(printers.service.dialogs, c.cancelAt);
    EXPECT_EQ(int(printers.service.jobs.size()), c.cancelAt - 1);
    EXPECT_EQ(b.messageBoxes, std::vector<std::string>{c.message});
    EXPECT_EQ(PlannerNoteCount, c.notes);
    char note[PlannerNoteTextSize];
    FindPlannerNote(std::span<const PlannerNote>(PlannerNotes, size_t(PlannerNoteCount)), 1995, 7,
                    30, note, sizeof note);
    EXPECT_STREQ(note, c.lastNote);
    EXPECT_TRUE(Describe(CurrentDate) == Describe(c.shown)) << Describe(CurrentDate);
    EXPECT_TRUE(IsWindowEnabled(MainWindowData.window));
    EXPECT_EQ(AbortDialogWindow(), 0u);
    EXPECT_EQ(printers.service.openContexts, 0);

    // Loaded again with a printer chosen: the whole list, and nothing said.
    printers.service.dialogChoice = "Office";
    printers.service.onNewFrame = nullptr;
    b.PressKey(KeyDelete, true, false);
    for (int i = 0; i < 1000 && (IdleWaitMs() >= 0 || b.Pending()); ++i)
      ASSERT_TRUE(RunLoopOnce(exitCode));
    EXPECT_EQ(GetListBatchStatus().counts.printed, 4);
    EXPECT_FALSE(GetListBatchStatus().counts.cancelled);
    EXPECT_EQ(PlannerNoteCount, 3);
    EXPECT_EQ(b.messageBoxes.size(), 1u);
    AbandonListBatch();
  }
}

// File > Print's own print dialog, cancelled, still says it could not open
// a printer; the batch's message is the batch's alone.
TEST_F(WindowBatchTest, CancelOutsideABatchStillSaysCannotOpenPrinter) {
  ScopedHeadlessPrinters printers;
  printers.service.defaultEntry = "";
  Start();
  hw.PostMessage(main, Msg::Command, CmdPrint, 0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(printers.service.dialogs, 1);
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_EQ(hw.messageBoxes[0].rfind("Cannot Open Printer\n", 0), 0u) << hw.messageBoxes[0];
  EXPECT_TRUE(LastPrintJob().cancelled);
}

// The message of a cancelled batch in the user's language: Spanish, with
// the language's plural, in code page 1252; English in the C locale. Read
// in a child process, whose locale the test may set, from the build
// tree's catalog.
TEST(ListCancelledMessage, ReadsInEnglishAndInSpanish) {
  const struct {
    const char* language;  // LANGUAGE; with LC_ALL C.UTF-8, or C for none
    int printed, dates;
    const char* text;
  } cases[] = {
      {nullptr, 0, 1, "Printing the list file was cancelled: 0 of 1 date printed."},
      {nullptr, 2, 5, "Printing the list file was cancelled: 2 of 5 dates printed."},
      {"es", 0, 1, "Se cancel\xf3 la impresi\xf3n del archivo de lista: 0 de 1 fecha impresa."},
      {"es", 2, 5, "Se cancel\xf3 la impresi\xf3n del archivo de lista: 2 de 5 fechas impresas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      ::unsetenv("LC_MESSAGES");
      ::unsetenv("LANG");
      if (c.language != nullptr) {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", c.language, 1);
      } else {
        ::setenv("LC_ALL", "C", 1);
        ::setenv("LANGUAGE", "es", 1);  // the C locale keeps English whatever it asks
      }
      std::setlocale(LC_MESSAGES, "");
      // The build tree's catalogs, beside the programs (this test's own
      // folder has none).
      OpenMessageCatalog();
      bindtextdomain("zentrik", (fs::path(ZENTRIK_EXE).parent_path() / "locale").c_str());
      const std::string text = ListCancelledMessage(c.printed, c.dates);
      const bool whole = ::write(pipeFds[1], text.data(), text.size()) == ssize_t(text.size());
      ::_exit(whole ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(WindowBatchTest, ShiftDeleteCreatesTheListAndOpensTheEditor) {
  ::setenv("VISUAL", "", 1);
  ::setenv("EDITOR", "vi", 1);
  RecordingLauncher launcher;  // the desktop names no application for plain text
  ProgramLauncher* previous = SetProgramLauncher(&launcher);
  Start();
  ASSERT_FALSE(fs::exists(config.Path() / "zentrik"));
  hw.PressKey(KeyDelete, false, true);
  hw.Drain();
  // No handler for plain text: EDITOR in the terminal, watched by the loop
  // until it has run long enough.
  using Commands = std::vector<std::vector<std::string>>;
  EXPECT_EQ(launcher.launched, (Commands{{"x-terminal-emulator", "-e", "vi", ListPath()}}));
  EXPECT_TRUE(EditorOpeningPending());
  EXPECT_EQ(IdleWaitMs(), kEditorPollMs);
  EXPECT_TRUE(RunUntilIdle());
  EXPECT_FALSE(EditorOpeningPending());
  EXPECT_EQ(fs::status(config.Path() / "zentrik").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(ListPath()).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::file_size(ListPath()), 0u);
  EXPECT_TRUE(hw.messageBoxes.empty());

  // A list that exists is opened as it is, by the desktop's application
  // for plain text; when that and the terminal end in failure, a message
  // box says what was tried.
  test_support::WriteFile(ListPath(), "7/26/1995\n");
  launcher.handler.result = HandlerStart::Result::Started;
  launcher.handler.name = "Pad";
  launcher.exitStatus = {{"Pad", 3}, {"x-terminal-emulator", 1}};
  hw.PressKey(KeyDelete, false, true);
  hw.Drain();
  EXPECT_TRUE(RunUntilIdle());
  EXPECT_EQ(launcher.launched.back(), (std::vector<std::string>{"x-terminal-emulator", "-e", "vi", ListPath()}));
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_NE(hw.messageBoxes[0].find("the application for plain text, Pad, ended with status 3"),
            std::string::npos)
      << hw.messageBoxes[0];
  EXPECT_EQ(test_support::ReadFile(ListPath()), "7/26/1995\n");
  EXPECT_FALSE(GetListBatchStatus().pending);  // opening never loads
  SetProgramLauncher(previous);
  ::unsetenv("VISUAL");
  ::unsetenv("EDITOR");
}

TEST_F(WindowBatchTest, ALaterStartBringsTheWindowForwardOnItsDate) {
  Start("5/15/2001");
  hw.Drain();
  HandleLaterStart({"raise"});
  EXPECT_EQ(hw.broughtToFront, std::vector<Hwnd>{main});
  EXPECT_EQ(Describe(CurrentDate), "5/15/2001");
  const int paints = hw.paints;
  HandleLaterStart({"raise 7/26/95"});
  hw.Drain();
  EXPECT_EQ(Describe(CurrentDate), "7/26/1995");
  EXPECT_GT(hw.paints, paints);
  HandleLaterStart({"quit", "0123abcd"});
  EXPECT_EQ(hw.broughtToFront.size(), 2u);
  // The later start's activation token goes to the window system with it.
  HandleLaterStart({"raise", "0123abcd"});
  EXPECT_EQ(hw.frontTokens, (std::vector<std::string>{"", "", "0123abcd"}));

  // The second start itself: it tells the holder of the lock, then says so.
  InstanceLock lock;
  ASSERT_EQ(ClaimSingleInstance("zentrik", lock), InstanceClaim::First);
  const int listenFd = ListenForLaterStarts(lock);
  ASSERT_GE(listenFd, 0);
  {
    test_support::LaterStartServer first(listenFd);
    EXPECT_EQ(RunDesktopProgram("12/21/2012"), 0);
    hw.activationToken = "launcher-42";  // as a launcher or the compositor gave it
    EXPECT_EQ(RunDesktopProgram(nullptr), 0);
    EXPECT_EQ(first.Stop(),
              (std::vector<InstanceRequest>{{"raise 12/21/2012"}, {"raise", "launcher-42"}}));
  }
  EXPECT_EQ(hw.activationToken, "");  // taken
  EXPECT_EQ(hw.messageBoxes,
            (std::vector<std::string>{"Program is already running.", "Program is already running."}));
  StopListening(listenFd, lock);
  ReleaseSingleInstance(lock);
}

}  // namespace
