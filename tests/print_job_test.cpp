// SPDX-License-Identifier: GPL-3.0-or-later
// The print job on the headless window backend and the headless printer
// service: the order of its steps, the abort dialog and Cancel, the failure
// messages and their clean-up, the print options dialog, the Print commands,
// and the default-printer entry.
#include "print/print_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/print/headless_printer.h"
#include "platform/window/headless_window.h"
#include "platform/window/window_backend.h"
#include "print/page_styles.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "tests/support/days.h"
#include "tests/support/primitives.h"
#include "tests/support/test_support.h"

using test_support::SamePrimitives;
using test_support::TempDir;

namespace {

// How the message of a job that failed begins, its reason after it.
constexpr const char* kFailedJobStart = "The print job failed (";

// What a page routine draws on a page of the headless printer's size.
std::vector<Primitive> PageOf(int style, int width = 2550, int height = 3300) {
  RecordingDc dc(width, height);
  test_support::PageOn(FindPageRoutine(style), CurrentDay(), dc, ProgramPaintOptions());
  return dc.Primitives();
}

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
    MainWindowData.startDate = "7/26/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    main = MainWindowData.window;
    printers.defaultEntry = "Office,CUPS,ipp://printhost/printers/Office";
    printers.destinations = {"Office", "Second"};
    // What the job looks like at each page's end.
    printers.onNewFrame = [this](int page) {
      HeadlessWindow* dialog = hw.FindDialog("MayanAbortDlgSpanish");
      atFrame.push_back({IsWindowEnabled(main), dialog != nullptr && dialog->visible,
                         dialog != nullptr ? dialog->owner : 0, hw.cursor});
      if (page == cancelAtPage) PostMessage(AbortDialogWindow(), Msg::Command, cancelWith, 0);
    };
  }
  void TearDown() override {
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
  }

  // The state every way out of a job must leave.
  void ExpectAllReleased() {
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(AbortDialogWindow(), 0u);
    EXPECT_EQ(hw.FindDialog("MayanAbortDlgSpanish"), nullptr);
    EXPECT_EQ(printers.openContexts, 0);
    EXPECT_EQ(hw.cursor, Cursor::Arrow);
  }

  struct FrameState {
    bool mainEnabled;
    bool abortDialogShown;
    Hwnd abortDialogOwner;
    Cursor cursor;
  };

  TempDir config, runtime;
  ScopedHeadlessWindows windows;
  HeadlessWindowBackend& hw = windows.backend;
  ScopedHeadlessPrinters scopedPrinters;
  HeadlessPrinterService& printers = scopedPrinters.service;
  Hwnd main = 0;
  std::vector<FrameState> atFrame;
  int cancelAtPage = 0;
  WParam cancelWith = IdCancel;
};

TEST_F(PrintJobTest, OneJobWithAPagePerCopyAndANewPageAfterEach) {
  AppSettings.Copies = 3;
  const GregorianDate before = CurrentDate;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 2)), 1);

  EXPECT_EQ(printers.events,
            (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                      "NEWFRAME", "NEWFRAME", "NEWFRAME", "ENDDOC", "CLOSE"}));
  ASSERT_EQ(printers.jobs.size(), 1u);
  const HeadlessJob& job = *printers.jobs[0];
  EXPECT_TRUE(job.printed);
  ASSERT_EQ(job.pages.size(), 3u);
  for (const auto& page : job.pages) EXPECT_TRUE(SamePrimitives(page, PageOf(2)));
  // Every page: main window disabled, the abort dialog up over it, the normal cursor.
  ASSERT_EQ(atFrame.size(), 3u);
  for (const FrameState& s : atFrame) {
    EXPECT_FALSE(s.mainEnabled);
    EXPECT_TRUE(s.abortDialogShown);
    EXPECT_EQ(s.abortDialogOwner, main);
    EXPECT_EQ(s.cursor, Cursor::Arrow);
  }
  ExpectAllReleased();
  EXPECT_TRUE(hw.messageBoxes.empty());
  EXPECT_EQ(CurrentDate.day, before.day);
  EXPECT_EQ(CurrentDate.month, before.month);
  EXPECT_TRUE(LastPrintJob().printed);
}

TEST_F(PrintJobTest, CancelStopsTheJobWithoutEndingIt) {
  // Cancel, Enter, Esc and the close box all reach the dialog as a command.
  for (WParam id : {WParam(IdCancel), WParam(IdOk), WParam(0)}) {
    SCOPED_TRACE(id);
    printers.events.clear();
    atFrame.clear();
    AppSettings.Copies = 3;
    cancelAtPage = 2;
    cancelWith = id;
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
    // The cancel arrived during the second page's end: the third copy's page
    // routine still runs, then the loop stops: no more pages, no ENDDOC.
    EXPECT_EQ(printers.events,
              (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                        "NEWFRAME", "NEWFRAME", "ABANDON", "CLOSE"}));
    EXPECT_TRUE(printers.jobs.back()->abandoned);
    EXPECT_FALSE(printers.jobs.back()->printed);
    EXPECT_TRUE(LastPrintJob().stopped);
    EXPECT_TRUE(hw.messageBoxes.empty());
    ExpectAllReleased();
  }
}

// The session ending during a job destroys the main window and the abort
// dialog it owns: the job stops as if cancelled, and nothing is left open.
TEST_F(PrintJobTest, TheWindowGoingDuringAJobStopsIt) {
  AppSettings.Copies = 5;
  printers.onNewFrame = [this](int page) {
    if (page == 2) DestroyWindow(main);
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_TRUE(LastPrintJob().stopped);
  EXPECT_EQ(printers.events,
            (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                      "NEWFRAME", "NEWFRAME", "ABANDON", "CLOSE"}));
  EXPECT_EQ(AbortDialogWindow(), 0u);
  EXPECT_EQ(printers.openContexts, 0);
}

TEST_F(PrintJobTest, NoDefaultPrinterOpensTheDialog) {
  const struct {
    const char* entry;
    const char* device;  // the name the reason gives
  } cases[] = {{"", ""}, {"Office", "Office"}, {"Gone,CUPS,ipp://x", "Gone"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    printers.defaultEntry = c.entry;
    printers.events.clear();
    hw.messageBoxes.clear();
    printers.dialogChoice.clear();  // the user cancels
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 0);
    EXPECT_EQ(printers.events, std::vector<std::string>{"DIALOG"});
    // The reason follows as a sentence of its own.
    EXPECT_EQ(hw.messageBoxes,
              std::vector<std::string>{"Cannot Open Printer\n\nThere is no printer named " +
                                       std::string(c.device) + "; the print dialog was cancelled."});
    EXPECT_EQ(hw.messageBoxCaptions.back(), "Zoroz Idizuzivur");
    ExpectAllReleased();

    printers.events.clear();
    printers.dialogChoice = "Second";  // the user picks a printer
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
    EXPECT_EQ(printers.events.front(), "DIALOG");
    EXPECT_EQ(printers.events[1], "OPEN Second");
    EXPECT_TRUE(printers.jobs.back()->printed);
    EXPECT_EQ(PrintDialogBlock.lastDestination, "Second");
  }
}

// A caller that tells a cancel itself (a list batch) gets the cancelled
// print dialog in the report and no message; every other failure is still
// told by the job.
TEST_F(PrintJobTest, ACancelTheCallerTellsIsReportedAndNotSaid) {
  PrintRequest request = ProgramPrintRequest(CurrentDay(), 0);
  request.callerTellsCancel = true;
  printers.defaultEntry = "";
  printers.dialogChoice.clear();  // the user cancels
  EXPECT_EQ(StartPrintJob(request), 0);
  EXPECT_TRUE(LastPrintJob().cancelled);
  EXPECT_EQ(LastPrintJob().message, "");
  EXPECT_TRUE(hw.messageBoxes.empty());
  ExpectAllReleased();

  printers.dialogChoice = "Second";
  printers.failStartDoc = -1;
  EXPECT_EQ(StartPrintJob(request), 0);
  EXPECT_FALSE(LastPrintJob().cancelled);
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_EQ(hw.messageBoxes[0].rfind("Unable to start print job", 0), 0u) << hw.messageBoxes[0];
  ExpectAllReleased();
}

TEST_F(PrintJobTest, AWorkingDefaultPrinterShowsNoDialog) {
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_EQ(printers.dialogs, 0);
}

TEST_F(PrintJobTest, StartDocFailureIsToldAndReleasesEverything) {
  printers.failStartDoc = SpError;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 0);
  EXPECT_EQ(hw.messageBoxes,
            std::vector<std::string>{"Unable to start print job\n\nThe job could not be started."});
  EXPECT_EQ(printers.events, (std::vector<std::string>{"OPEN Office", "SETABORTPROC",
                                                       "STARTDOC Zentrik Calendar", "CLOSE"}));
  ExpectAllReleased();
}

// A job with nothing to draw sends nothing: no page, no ENDDOC, and the job
// opened at the printer is dropped, so no blank sheet comes out.
TEST_F(PrintJobTest, NoCopiesOrNoPageRoutinePrintsNothing) {
  struct Case {
    int16_t copies;
    int16_t style;
    const char* why;  // the message box's second line
  } cases[] = {{0, 0, "The number of copies is 0."},
               {-5, 0, "The number of copies is -5."},
               {2, 13, "Page style 13 has no page."},
               {2, -1, "Page style -1 has no page."},
               {1, 99, "Page style 99 has no page."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies of style " + std::to_string(c.style));
    printers.events.clear();
    hw.messageBoxes.clear();
    AppSettings.Copies = c.copies;
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), c.style)), 1);
    EXPECT_EQ(printers.events,
              (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                        "ABANDON", "CLOSE"}));
    EXPECT_EQ(hw.messageBoxes, std::vector<std::string>{std::string("Nothing to print\n\n") + c.why});
    ExpectAllReleased();
  }
}

TEST_F(PrintJobTest, APrinterThatFailsMidJobStopsItAndSaysSo) {
  AppSettings.Copies = 5;
  printers.failNewFrameAt = 2;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_EQ(printers.events,
            (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                      "NEWFRAME", "NEWFRAME", "ABANDON", "CLOSE"}));
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_EQ(hw.messageBoxes[0].rfind(kFailedJobStart, 0), 0u) << hw.messageBoxes[0];
  ExpectAllReleased();

  printers.failNewFrameAt = 0;
  printers.failEndDoc = SpError;
  hw.messageBoxes.clear();
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  ASSERT_EQ(hw.messageBoxes.size(), 1u);
  EXPECT_EQ(hw.messageBoxes[0].rfind(kFailedJobStart, 0), 0u);
  EXPECT_FALSE(LastPrintJob().printed);
  ExpectAllReleased();
}

TEST_F(PrintJobTest, TheAbortProcedureGoesOnUntilCancelled) {
  EXPECT_EQ(ABORTPROC(nullptr, 0), 1);  // no job: nothing to wait for
  // Inside the job, at the first page's end: the dialog as the user sees it,
  // and the procedure's answers before and after the Cancel.
  Hwnd dialog = 0, focus = 0, cancel = 0;
  std::string title;
  std::vector<int> answers;
  AppSettings.Copies = 3;
  printers.onNewFrame = [&](int page) {
    if (page != 1) return;
    dialog = AbortDialogWindow();
    focus = GetFocus();
    cancel = GetDlgItem(dialog, IdCancel);
    title = GetWindowText(dialog);
    answers.push_back(ABORTPROC(nullptr, 0));
    PostMessage(dialog, Msg::Command, IdCancel, 0);
    answers.push_back(ABORTPROC(nullptr, 0));
  };
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  ASSERT_NE(dialog, 0u);
  EXPECT_NE(cancel, 0u);
  EXPECT_EQ(focus, cancel);
  EXPECT_EQ(title, "Printing Zentrik Calendar");
  EXPECT_EQ(answers, (std::vector<int>{1, 0}));
  EXPECT_TRUE(LastPrintJob().stopped);
  EXPECT_EQ(printers.events,
            (std::vector<std::string>{"OPEN Office", "SETABORTPROC", "STARTDOC Zentrik Calendar",
                                      "NEWFRAME", "ABANDON", "CLOSE"}));
  ExpectAllReleased();
}

TEST_F(PrintJobTest, PrintCommandsPrintTheirStyles) {
  // Extended 0: the Normal page at once, whatever PrintFormat says.
  AppSettings.PrintPageStyle = 7;
  AppSettings.Copies = 2;
  HandleCommand(CmdPrint);
  EXPECT_TRUE(hw.dialogsShown.empty() || std::find(hw.dialogsShown.begin(), hw.dialogsShown.end(),
                                                   "MayanPrintOptions") == hw.dialogsShown.end());
  ASSERT_EQ(printers.jobs.size(), 1u);
  ASSERT_EQ(printers.jobs[0]->pages.size(), 2u);
  EXPECT_TRUE(SamePrimitives(printers.jobs[0]->pages[0], PageOf(0)));

  HandleCommand(CmdPrintNextTwoWeeks);
  ASSERT_EQ(printers.jobs.size(), 2u);
  EXPECT_TRUE(SamePrimitives(printers.jobs[1]->pages[0], PageOf(2)));

  // Extended 1: the options dialog; Print prints the chosen style.
  AppSettings.Extended = 1;
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) {
    d.Select(IdPageStyleList, 10);
    d.Type(IdCopies, "1");
    d.Press(IdOk);
  });
  HandleCommand(CmdPrint);
  ASSERT_EQ(printers.jobs.size(), 3u);
  ASSERT_EQ(printers.jobs[2]->pages.size(), 1u);
  // The wavespell chart is wider than high: it prints on a landscape sheet.
  EXPECT_TRUE(SamePrimitives(printers.jobs[2]->pages[0], PageOf(10, 3300, 2550)));
  // Cancel in the dialog prints nothing.
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) { d.Press(IdCancel); });
  HandleCommand(CmdPrint);
  EXPECT_EQ(printers.jobs.size(), 3u);
}

TEST_F(PrintJobTest, PrintOptionsDialogReadsAndStoresTheSettings) {
  AppSettings.Extended = 1;
  AppSettings.Copies = 4;
  AppSettings.Color = 1;
  AppSettings.PrintPageStyle = 6;
  std::vector<std::string> items;
  int selection = -2;
  std::string copiesShown;
  bool colorChecked = false;
  hw.ScriptDialog("MayanPrintOptions", [&](HeadlessDialog& d) {
    items = d.Item(IdPageStyleList)->listItems;
    selection = d.Item(IdPageStyleList)->listSelection;
    copiesShown = d.Text(IdCopies);
    colorChecked = d.Item(IdColor)->checked;
    d.Select(IdPageStyleList, 12);
    d.Type(IdCopies, "2");
    d.Press(IdBlackAndWhite);
    d.Press(IdSet);
  });
  EXPECT_EQ(RunPrintOptionsDialogOnSettings(main), 0);  // Set: stored, nothing printed
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[0], "Normal");
  EXPECT_EQ(items[4], "Full Size Galactic Signature");
  EXPECT_EQ(items[12], "20 & 13 Day Cycles");
  EXPECT_EQ(selection, 6);
  EXPECT_EQ(copiesShown, "4");
  EXPECT_TRUE(colorChecked);
  EXPECT_EQ(AppSettings.PrintPageStyle, 12);
  EXPECT_EQ(AppSettings.Copies, 2);
  EXPECT_EQ(AppSettings.Color, 0);

  // Cancel stores nothing, whatever was changed.
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) {
    d.Type(IdCopies, "9");
    d.Press(IdCancel);
  });
  EXPECT_EQ(RunPrintOptionsDialogOnSettings(main), 0);
  EXPECT_EQ(AppSettings.Copies, 2);

  // A style the list does not hold shows no selection, and Print stores -1;
  // copies that are no number read as 0.
  AppSettings.PrintPageStyle = 100;
  AppSettings.Extended = 0;
  hw.ScriptDialog("MayanPrintOptions", [&](HeadlessDialog& d) {
    items = d.Item(IdPageStyleList)->listItems;
    selection = d.Item(IdPageStyleList)->listSelection;
    d.Type(IdCopies, "two");
    d.Press(IdOk);
  });
  EXPECT_EQ(RunPrintOptionsDialogOnSettings(main), 1);
  EXPECT_EQ(items.size(), 5u);
  EXPECT_EQ(selection, -1);
  EXPECT_EQ(AppSettings.PrintPageStyle, -1);
  EXPECT_EQ(AppSettings.Copies, 0);
}

// The dialog holds the copies the settings file and --copies hold: a number
// above 999 (one beyond 65535 too, and one that would wrap to a negative
// count) is refused with a message and the dialog stays open on it, storing
// nothing; the largest count and blanks around a number are taken.
TEST_F(PrintJobTest, PrintOptionsDialogRefusesMoreCopiesThanAJobMakes) {
  AppSettings.Extended = 1;
  struct Case {
    const char* text;
    bool refused;
    int16_t stored;  // when taken
  } cases[] = {{"1000", true, 0},     {"65535", true, 0},  {"40000", true, 0},
               {"99999999999", true, 0}, {" 1200 ", true, 0}, {"999", false, 999},
               {" 7\t", false, 7},     {"12x", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AppSettings.Copies = 3;
    hw.messageBoxes.clear();
    bool open = false, fieldFocused = false;
    hw.ScriptDialog("MayanPrintOptions", [&](HeadlessDialog& d) {
      d.Type(IdCopies, c.text);
      d.Press(IdOk);
      open = !d.Ended();
      fieldFocused = GetFocus() == GetDlgItem(d.Handle(), IdCopies);
      if (open) d.Press(IdCancel);
    });
    EXPECT_EQ(RunPrintOptionsDialogOnSettings(main), c.refused ? 0 : 1);
    EXPECT_EQ(open, c.refused);
    if (c.refused) {
      EXPECT_TRUE(fieldFocused);
      EXPECT_EQ(hw.messageBoxes, std::vector<std::string>{kTooManyCopies});
      EXPECT_EQ(AppSettings.Copies, 3);  // nothing stored
    } else {
      EXPECT_TRUE(hw.messageBoxes.empty());
      EXPECT_EQ(AppSettings.Copies, c.stored);
    }
  }
  // Refused, then mended in the same dialog: Set stores the new count.
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) {
    d.Type(IdCopies, "65535");
    d.Press(IdSet);
    d.Type(IdCopies, "20");
    d.Press(IdSet);
  });
  EXPECT_EQ(RunPrintOptionsDialogOnSettings(main), 0);
  EXPECT_EQ(AppSettings.Copies, 20);
}

// The job on its hooks alone, with no window backend installed (a window
// call would crash): each hook on one timeline with the printer's escapes.
class PrintJobHooksTest : public ::testing::Test {
 public:
  void SetUp() override {
    AppSettings = Settings{};
    CurrentDate = {7, 26, 1995};
    BuildOracleText();
    printers.defaultEntry = "Office,CUPS,ipp://printhost/printers/Office";
    printers.destinations = {"Office"};
    std::vector<std::string>& events = printers.events;
    hooks.busy = [&events](bool on) { events.push_back(on ? "busy" : "not busy"); };
    hooks.openAbortDialog = [this, &events] {
      events.push_back("open");
      return dialogOpens;
    };
    hooks.documentStarted = [&events] { events.push_back("started"); };
    hooks.spooling = [this, &events] {
      events.push_back("spooling");
      if (++spooled == stopAt) StopPrintJob();
      return spooled != goneAt;
    };
    hooks.closeAbortDialog = [&events] { events.push_back("close"); };
    hooks.tell = [&events](const std::string& message, const std::string& detail) {
      events.push_back("tell " + message + " | " + detail);
    };
  }
  void TearDown() override {
    SetPrintJobHooks({});
    SetWindowBackend(previousWindows);
    AppSettings = Settings{};
  }

  WindowBackend* previousWindows = SetWindowBackend(nullptr);
  ScopedHeadlessPrinters scopedPrinters;
  HeadlessPrinterService& printers = scopedPrinters.service;
  PrintJobHooks hooks;
  bool dialogOpens = true;
  int spooled = 0, stopAt = 0, goneAt = 0;
};

TEST_F(PrintJobHooksTest, EveryWayThroughAJobCallsItsHooksInOrder) {
  using Events = std::vector<std::string>;
  const Events opening = {"busy", "OPEN Office", "SETABORTPROC", "open",
                          "STARTDOC Zentrik Calendar"};
  const Events started = {"started", "not busy"};
  auto join = [](std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    const char* name;
    std::function<void(PrintJobHooksTest&)> arrange;
    int16_t style;
    int result;
    Events events;
    bool printed, stopped;
  } cases[] = {
      {"two copies", [](PrintJobHooksTest&) { AppSettings.Copies = 2; }, 0, 1,
       join({opening, started,
             {"NEWFRAME", "spooling", "NEWFRAME", "spooling", "ENDDOC", "close", "CLOSE"}}),
       true, false},
      {"no printer", [](PrintJobHooksTest& t) { t.printers.defaultEntry = ""; }, 0, 0,
       {"busy", "DIALOG", "not busy",
        "tell Cannot Open Printer | there is no printer named ; the print dialog was cancelled"},
       false, false},
      {"no abort dialog", [](PrintJobHooksTest& t) { t.dialogOpens = false; }, 0, 0,
       {"busy", "OPEN Office", "SETABORTPROC", "open", "not busy",
        "tell NULL Abort window handle | ", "CLOSE"},
       false, false},
      // The message shows while the job still holds everything, as it fails.
      {"start refused", [](PrintJobHooksTest& t) { t.printers.failStartDoc = SpError; }, 0, 0,
       join({opening,
             {"tell Unable to start print job | the job could not be started", "close", "CLOSE",
              "not busy"}}),
       false, false},
      {"nothing to draw", [](PrintJobHooksTest&) {}, 13, 1,
       join({opening, started,
             {"close", "ABANDON", "CLOSE", "tell Nothing to print | page style 13 has no page"}}),
       false, false},
      {"the printer goes", [](PrintJobHooksTest& t) {
         AppSettings.Copies = 3;
         t.printers.failNewFrameAt = 2;
       }, 0, 1,
       join({opening, started,
             {"NEWFRAME", "spooling", "NEWFRAME", "close", "ABANDON", "CLOSE",
              "tell The print job failed (the printer went away); nothing was printed | "
              "the printer went away"}}),
       false, false},
      {"stopped by the user", [](PrintJobHooksTest& t) {
         AppSettings.Copies = 3;
         t.stopAt = 1;
       }, 0, 1,
       join({opening, started, {"NEWFRAME", "spooling", "close", "ABANDON", "CLOSE"}}), false,
       true},
      // Once no one can stop it, the job stops and asks no more.
      {"the means to stop it gone", [](PrintJobHooksTest& t) {
         AppSettings.Copies = 3;
         t.goneAt = 2;
       }, 0, 1,
       join({opening, started,
             {"NEWFRAME", "spooling", "NEWFRAME", "spooling", "close", "ABANDON", "CLOSE"}}),
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSettings = Settings{};
    printers.events.clear();
    printers.defaultEntry = "Office,CUPS,ipp://printhost/printers/Office";
    printers.failStartDoc = printers.failNewFrameAt = 0;
    dialogOpens = true;
    spooled = stopAt = goneAt = 0;
    c.arrange(*this);
    SetPrintJobHooks(hooks);
    EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), c.style)), c.result);
    EXPECT_EQ(printers.events, c.events);
    EXPECT_EQ(LastPrintJob().result, c.result);
    EXPECT_EQ(LastPrintJob().printed, c.printed);
    EXPECT_EQ(LastPrintJob().stopped, c.stopped);
    EXPECT_EQ(printers.openContexts, 0);
    EXPECT_EQ(ABORTPROC(nullptr, 0), 1);  // between jobs nothing is stopped
  }
}

// A job asks nothing it has no hook for: with none at all it prints to its
// end, and a failure is kept in its report.
TEST_F(PrintJobHooksTest, AJobWithoutHooksStillPrints) {
  SetPrintJobHooks({});
  AppSettings.Copies = 2;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 1)), 1);
  EXPECT_TRUE(LastPrintJob().printed);
  ASSERT_EQ(printers.jobs.size(), 1u);
  EXPECT_EQ(printers.jobs[0]->pages.size(), 2u);

  printers.failEndDoc = SpError;
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 1)), 1);
  EXPECT_FALSE(LastPrintJob().printed);
  EXPECT_EQ(LastPrintJob().detail, "the job could not be handed over");
  EXPECT_EQ(LastPrintJob().message,
            "The print job failed (the job could not be handed over); nothing was printed");
}

// The hooks are the job's from its start: replacing them inside the job
// changes the next job only, and a job cannot start inside another.
TEST_F(PrintJobHooksTest, AJobKeepsItsHooksAndRunsAlone) {
  int innerResult = -1;
  hooks.documentStarted = [&] {
    printers.events.push_back("started");
    SetPrintJobHooks({});
    innerResult = StartPrintJob(ProgramPrintRequest(CurrentDay(), 0));
  };
  SetPrintJobHooks(hooks);
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_EQ(innerResult, 0);
  EXPECT_EQ(printers.events.back(), "CLOSE");
  EXPECT_EQ(std::count(printers.events.begin(), printers.events.end(), "close"), 1);
  EXPECT_EQ(std::count(printers.events.begin(), printers.events.end(), "OPEN Office"), 1);
  printers.events.clear();
  EXPECT_EQ(StartPrintJob(ProgramPrintRequest(CurrentDay(), 0)), 1);
  EXPECT_EQ(std::count(printers.events.begin(), printers.events.end(), "close"), 0);
}

TEST(DefaultPrinterEntry, SplitsDeviceDriverAndPort) {
  struct Case {
    const char* entry;
    const char* device;
    const char* driver;  // nullptr: none
    const char* port;
  } cases[] = {
      {"Office,CUPS,ipp://host/printers/Office", "Office", "CUPS", "ipp://host/printers/Office"},
      {"Office, CUPS,   LPT1:", "Office", "CUPS", "LPT1:"},  // blanks after commas skipped
      {"HP,HPPCL,LPT1:,extra,more", "HP", "HPPCL", "LPT1:,extra,more"},  // the port is the rest
      {"Office,CUPS", "Office", "CUPS", nullptr},
      {"Office", "Office", nullptr, nullptr},
      {"", "", nullptr, nullptr},
      {",,", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string buffer = c.entry;
    const DefaultPrinter p = SplitPrinterEntry(buffer.data());
    EXPECT_STREQ(p.device, c.device);
    if (c.driver == nullptr)
      EXPECT_EQ(p.driver, nullptr);
    else
      EXPECT_STREQ(p.driver, c.driver);
    if (c.port == nullptr)
      EXPECT_EQ(p.port, nullptr);
    else
      EXPECT_STREQ(p.port, c.port);
  }
}

}  // namespace

// Each style prints on the sheet its area fills; an orientation chosen for
// the run, in the print dialog or forced by the destination comes first.
TEST_F(PrintJobTest, EachStyleAsksForTheOrientationOfItsArea) {
  const PageOrientation P = PageOrientation::Portrait, L = PageOrientation::Landscape;
  struct Case {
    int16_t style;
    std::optional<PageOrientation> run, forced;
    bool dialog;  // opened through the print dialog, left on what it showed
    PageOrientation printed;
  } const cases[] = {
      {0, {}, {}, false, P},  {5, {}, {}, false, P},  {6, {}, {}, false, L},
      {9, {}, {}, false, L},  {10, {}, {}, false, L}, {12, {}, {}, false, P},
      {101, {}, {}, false, L}, {6, P, {}, false, P},  {12, L, {}, false, L},
      {6, {}, P, false, P},   {0, L, P, false, P},   {9, {}, {}, true, L},
      {9, {}, P, true, P},
  };
  for (const Case& c : cases) {
    printers.forcedOrientation = c.forced;
    printers.defaultEntry = c.dialog ? "" : "Office,CUPS,ipp://printhost/printers/Office";
    printers.dialogChoice = "Second";
    printers.jobs.clear();
    PrintRequest request = ProgramPrintRequest(CurrentDay(), c.style);
    request.orientation = c.run;
    EXPECT_EQ(StartPrintJob(request), 1);
    ASSERT_EQ(printers.jobs.size(), 1u);
    const HeadlessJob& job = *printers.jobs[0];
    EXPECT_EQ(job.orientation, c.printed) << "style " << c.style;
    EXPECT_EQ(job.destination, c.dialog ? "Second" : "Office");
    EXPECT_TRUE(job.printed);
  }
}
