// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the headless window backend: its start-up, every row of
// its message, key and command tables, the date dialog and the About box,
// the start-up animation on an injected clock, idle work and modal loops,
// settings at close and at the end of a session, the single-instance lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "draw/views.h"
#include "engine/charset.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/files/file_faults.h"
#include "platform/files/profile.h"
#include "platform/window/headless_window.h"
#include "platform/window/session.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/commands.h"
#include "shell/day_text.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "tests/support/later_start_server.h"
#include "tests/support/test_support.h"

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for a test and puts the old values back.
class EnvironmentGuard {
 public:
  void Set(const char* name, const std::string& value) {
    if (saved_.count(name) == 0) {
      const char* old = std::getenv(name);
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentGuard() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

std::vector<std::string> Texts(const std::vector<Primitive>& primitives) {
  std::vector<std::string> texts;
  for (const Primitive& p : primitives)
    if (p.kind == Primitive::Text) texts.push_back(p.text);
  return texts;
}

// What a painter draws of the program's day on the whole client area, with
// the program's options now, as the window would show it.
std::vector<Primitive> PaintedBy(DayPainter painter, int width, int height) {
  RecordingDc dc(width, height);
  PaintContext pc{dc, 0, ProgramPaintOptions()};
  painter(CurrentDay(), pc, 0, 0, int16_t(width), int16_t(height));
  return dc.Primitives();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_CONFIG_HOME", config.Path().string());
    env.Set("XDG_RUNTIME_DIR", runtime.Path().string());
    env.Set("DISPLAY", ":headless");
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
    GlyphOnlyView = false;
  }
  void TearDown() override {
    MainWindowData = MainWindowState{};
    GlyphOnlyView = false;
    AppSettings = Settings{};
  }

  // Writes a settings file as the user left it.
  void WriteSettings(const std::string& text) {
    fs::create_directories(config.Path() / "zentrik");
    ASSERT_TRUE(WriteFile(config.Path() / "zentrik" / "zentrik.ini", text));
  }
  std::string SettingsText() { return ReadFile(config.Path() / "zentrik" / "zentrik.ini"); }

  // The program's start-up up to the loop, on date.
  void Start(const char* date = "1/1/1995") {
    MainWindowData.startDate = date;
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    main = MainWindowData.window;
  }

  // Turns of the loop until it waits for input with nothing else to do, or
  // ends (returns false then). Idle ticks advance the injected clock by
  // the loop's own waits.
  bool RunUntilIdle(int maxTurns = 10000) {
    int exitCode = 0;
    for (int i = 0; i < maxTurns; ++i) {
      if (IdleWaitMs() < 0 && !hw.Pending()) return IsWindow(main);
      if (!RunLoopOnce(exitCode)) {
        ended = true;
        this->exitCode = exitCode;
        return false;
      }
    }
    ADD_FAILURE() << "the loop never settled";
    return false;
  }
  static bool SameDate(const GregorianDate& a, const GregorianDate& b) {
    return a.month == b.month && a.day == b.day && a.year == b.year;
  }

  TempDir config, runtime;
  EnvironmentGuard env;
  ScopedHeadlessWindows windows;
  HeadlessWindowBackend& hw = windows.backend;
  Hwnd main = 0;
  bool ended = false;
  int exitCode = -1;
};

TEST_F(MainWindowTest, StartsCentredWithTitleClientAreaAndTheDateGiven) {
  hw.screenWidth = 1280;
  hw.screenHeight = 1024;
  Start("7/26/1995");
  EXPECT_EQ(GetWindowText(main), "El Calendario Zentrik");
  const Rect client = GetClientRect(main);
  EXPECT_EQ(Width(client), 320);
  EXPECT_EQ(Height(client), 381 - hw.menuBarHeight);  // the menu bar takes its height out
  const Rect frame = GetWindowRect(main);
  EXPECT_EQ(frame.left, (1280 - Width(frame)) / 2);
  EXPECT_EQ(frame.top, (1024 - Height(frame)) / 2);
  EXPECT_TRUE(SameDate(CurrentDate, {7, 26, 1995}));
  EXPECT_EQ(hw.cursor, Cursor::Arrow);
  EXPECT_EQ(hw.paints, 1);  // shown and painted at once
  EXPECT_EQ(Texts(hw.lastPaint), Texts(PaintedBy(PaintNormalView, 320, Height(client))));
}

TEST_F(MainWindowTest, TheSettingsViewModeChoosesThePainter) {
  const struct { const char* paintSelect; DayPainter painter; } cases[] = {
      {"0", PaintNormalView}, {"1", PaintNormalView},  {"2", PaintAdvancedView},
      {"3", PaintMoonPage},   {"4", PaintNormalView},  {"-2", PaintNormalView},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paintSelect);
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    WriteSettings(std::string("[Viewing]\nPaintSelect=") + c.paintSelect + "\n");
    MainWindowData.startDate = "1/1/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    const Rect client = GetClientRect(MainWindowData.window);
    EXPECT_EQ(Texts(fresh.backend.lastPaint),
              Texts(PaintedBy(c.painter, Width(client), Height(client))));
    EXPECT_EQ(fresh.backend.lastPaint.size(),
              PaintedBy(c.painter, Width(client), Height(client)).size());
  }
}

TEST_F(MainWindowTest, EveryMessageOfTheWindowProcedure) {
  Start();
  ASSERT_TRUE(RunUntilIdle());

  // Size: the client rectangle is re-read and the view repainted at the new size.
  const int before = hw.paints;
  hw.Resize(640, 700);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Width(MainWindowData.client), 640);
  EXPECT_EQ(Height(MainWindowData.client), 700);
  EXPECT_EQ(hw.paints, before + 1);
  EXPECT_TRUE(hw.lastPaintErased);
  EXPECT_EQ(Texts(hw.lastPaint), Texts(PaintedBy(PaintNormalView, 640, 700)));

  // MouseMove: the arrow cursor.
  SetCursor(Cursor::Wait);
  hw.PostMessage(main, Msg::MouseMove, 0, 0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(hw.cursor, Cursor::Arrow);

  // KeyDown goes to HandleKeyDown; Command to the command table.
  hw.PressKey(KeyPageDown);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(SameDate(CurrentDate, {1, 2, 1995}));
  EXPECT_EQ(MAINWNDPROC(main, Msg::Command, CmdViewAdvanced, 0), 0);
  EXPECT_EQ(AppSettings.ViewMode, 2);

  // LButtonDown with the animation over opens the date dialog.
  hw.ScriptDialog("MayanDateSelectSpanish", [](HeadlessDialog& d) { d.Press(IdCancel); });
  hw.Click(10, 10);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(hw.dialogsShown, std::vector<std::string>{"MayanDateSelectSpanish"});

  // Paint returns 1; Destroy posts quit 0; Close saves and destroys.
  EXPECT_EQ(MAINWNDPROC(main, Msg::Paint, 0, 0), 1);
  hw.Close();
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_NE(SettingsText().find("PaintSelect=2"), std::string::npos);
}

TEST_F(MainWindowTest, EndSessionSavesTheSettingsAndEndsTheProgram) {
  Start();
  AppSettings.ViewMode = 2;
  AppSettings.Copies = 7;
  SendMessage(main, Msg::EndSession, 1, 0);
  const std::string saved = SettingsText();
  EXPECT_NE(saved.find("PaintSelect=2"), std::string::npos);
  EXPECT_NE(saved.find("Copies=7"), std::string::npos);
}

// A save that fails as the window ends (a failed write, a file the user
// made read-only) is said once on standard error, and once in a message box
// while the window can still wait for OK (closing it, not a session's end);
// the old file stays whole and as it was either way.
TEST_F(MainWindowTest, AFailedSaveIsSaidAndKeepsTheOldFile) {
  const std::string old = "[Viewing]\nPaintSelect=1\n";
  const fs::path file = config.Path() / "zentrik" / "zentrik.ini";
  for (const bool readOnly : {false, true}) {
    for (const Msg end : {Msg::Close, Msg::EndSession}) {
      SCOPED_TRACE(std::string(readOnly ? "read-only, " : "failed fsync, ") +
                   (end == Msg::Close ? "Close" : "EndSession"));
      const std::string cause = readOnly ? "it is read-only" : std::strerror(EIO);
      ScopedHeadlessWindows fresh;
      MainWindowData = MainWindowState{};
      if (fs::exists(file)) fs::permissions(file, fs::perms(0644));
      WriteSettings(old);
      MainWindowData.startDate = "1/1/1995";
      ASSERT_TRUE(RegisterMainClass());
      ASSERT_EQ(CreateMainWindow(), 1);
      AppSettings.ViewMode = 2;
      if (readOnly) fs::permissions(file, fs::perms(0444));
      testing::internal::CaptureStderr();
      {
        FileFaultPlan plan(readOnly ? std::vector<FileFault>{}
                                    : std::vector<FileFault>{{FileCall::Fsync, 0, EIO}});
        SendMessage(MainWindowData.window, end, 1, 0);
        EXPECT_EQ(plan.Hits() > 0, !readOnly);
      }
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_NE(said.find("the settings were not saved"), std::string::npos) << said;
      EXPECT_EQ(said.find("not saved"), said.rfind("not saved")) << said;  // once
      EXPECT_NE(said.find("zentrik.ini"), std::string::npos) << said;
      EXPECT_NE(said.find(cause), std::string::npos) << said;
      EXPECT_EQ(SettingsText(), old);
      EXPECT_EQ(fs::status(file).permissions(), fs::perms(readOnly ? 0444 : 0644));
      const std::vector<std::string>& boxes = fresh.backend.messageBoxes;
      if (end == Msg::Close) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(cause), std::string::npos) << boxes[0];
      } else {
        EXPECT_TRUE(boxes.empty());
      }
    }
  }
}

TEST_F(MainWindowTest, TheKeyTable) {
  const struct {
    const char* what;
    GregorianDate from;
    Key key;
    bool control, shift;
    GregorianDate to;
  } cases[] = {
      {"PageDown", {1, 1, 1995}, KeyPageDown, false, false, {1, 2, 1995}},
      {"Ctrl+PageDown: a wavespell", {1, 1, 1995}, KeyPageDown, true, false, {1, 14, 1995}},
      {"Shift+PageDown: a solar cycle", {1, 1, 1995}, KeyPageDown, false, true, {1, 21, 1995}},
      {"Ctrl+Shift+PageDown: a whole count", {1, 1, 1995}, KeyPageDown, true, true, {9, 18, 1995}},
      {"PageUp over February", {3, 1, 1996}, KeyPageUp, false, false, {2, 28, 1996}},
      {"Ctrl+Shift+PageUp", {9, 18, 1995}, KeyPageUp, true, true, {1, 1, 1995}},
      {"PageDown on the last day a year holds", {12, 31, 32767}, KeyPageDown, false, false,
       {12, 31, 32767}},
      {"PageUp on the first day", {1, 1, 1}, KeyPageUp, false, false, {1, 1, 1}},
      {"Right: as PageDown", {2, 28, 1995}, KeyRight, false, false, {3, 1, 1995}},
      {"Left: as PageUp", {1, 1, 1996}, KeyLeft, false, false, {12, 31, 1995}},
      {"Ctrl+Right: a wavespell", {1, 1, 1995}, KeyRight, true, false, {1, 14, 1995}},
      {"Shift+Left: a solar cycle", {1, 21, 1995}, KeyLeft, false, true, {1, 1, 1995}},
      {"Ctrl+Shift+Right: a whole count", {1, 1, 1995}, KeyRight, true, true, {9, 18, 1995}},
      {"Delete with both", {5, 5, 1995}, KeyDelete, true, true, {5, 5, 1995}},
      {"Delete alone", {5, 5, 1995}, KeyDelete, false, false, {5, 5, 1995}},
      {"an unbound key", {5, 5, 1995}, KeyEnd, false, false, {5, 5, 1995}},
  };
  Start();
  ASSERT_TRUE(RunUntilIdle());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentDate = c.from;
    BuildOracleText();
    const int kin = CurrentMayan.kin;
    const int paints = hw.paints;
    hw.PressKey(c.key, c.control, c.shift);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(SameDate(CurrentDate, c.to))
        << CurrentDate.month << "/" << CurrentDate.day << "/" << CurrentDate.year;
    const bool steps = c.key == KeyPageDown || c.key == KeyPageUp || c.key == KeyRight ||
                       c.key == KeyLeft;
    EXPECT_EQ(hw.paints, paints + (steps ? 1 : 0));
    if (steps) {
      EXPECT_EQ(CurrentMayan.kin, (c.control && c.shift) ? kin : CurrentMayan.kin);
      // The picture is of the new date.
      char line[OracleLineBuffer];
      GetOracleLine(line, sizeof line, LineGregorian);
      bool found = false;
      for (const std::string& t : Texts(hw.lastPaint)) found = found || t == line;
      EXPECT_TRUE(found) << line;
    }
  }
  EXPECT_TRUE(hw.messageBoxes.empty());
  EXPECT_EQ(hw.beeps, 0);
}

// The wheel steps as the keys do: a notch toward the user (down) a day on,
// away (up) a day back, the modifiers held as with PageDown; each message
// repaints once, whatever its notches.
TEST_F(MainWindowTest, TheWheelStepsDaysAsPageDownAndPageUpDo) {
  const struct {
    const char* what;
    GregorianDate from;
    int notches;
    bool control, shift;
    GregorianDate to;
  } cases[] = {
      {"down a notch", {2, 28, 1995}, -1, false, false, {3, 1, 1995}},
      {"up a notch", {1, 1, 1996}, 1, false, false, {12, 31, 1995}},
      {"down three notches at once", {1, 1, 1995}, -3, false, false, {1, 4, 1995}},
      {"Ctrl, down: a wavespell", {1, 1, 1995}, -1, true, false, {1, 14, 1995}},
      {"Shift, up: a solar cycle", {1, 21, 1995}, 1, false, true, {1, 1, 1995}},
      {"Ctrl+Shift, up two: two whole counts", {5, 5, 1996}, 2, true, true, {12, 1, 1994}},
      {"up on the first day", {1, 1, 1}, 1, false, false, {1, 1, 1}},
  };
  Start();
  ASSERT_TRUE(RunUntilIdle());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentDate = c.from;
    BuildOracleText();
    const int paints = hw.paints;
    hw.Wheel(c.notches, c.control, c.shift);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(SameDate(CurrentDate, c.to))
        << CurrentDate.month << "/" << CurrentDate.day << "/" << CurrentDate.year;
    EXPECT_EQ(hw.paints, paints + 1);
    EXPECT_EQ(hw.Find(main)->accessible.name, DayAccessibleText(AppSettings.ViewMode, GlyphOnlyView, false).name);
  }
  // Under a modal dialog the window takes no wheel.
  hw.ScriptDialog("MayanAboutSpanish", [&](HeadlessDialog& d) {
    hw.Wheel(-1);
    PumpPendingMessages();
    d.Press(IdOk);
  });
  const GregorianDate before = CurrentDate;
  HandleCommand(CmdAbout);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(SameDate(CurrentDate, before));
  EXPECT_TRUE(hw.messageBoxes.empty());
}

// Calculate > Today and its key Ctrl+T show the system's date, from any
// date and view, as start-up does.
TEST_F(MainWindowTest, TodayShowsTheSystemsDate) {
  Start("7/26/1995");
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(AcceleratorCommand(MayanMenuSpanish, KeyT | AccelControl), CmdToday);
  const struct { const char* what; std::function<void()> act; } ways[] = {
      {"Ctrl+T", [&] { hw.PressKey(KeyT, true); }},
      {"Calculate > Today", [&] { hw.PostMessage(main, Msg::Command, CmdToday, 0); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    CurrentDate = {2, 28, 1750};
    BuildOracleText();
    HandleCommand(CmdViewAdvanced);
    const int paints = hw.paints;
    const GregorianDate early = LocalToday();
    w.act();
    ASSERT_TRUE(RunUntilIdle());
    const GregorianDate late = LocalToday();  // the day may turn meanwhile
    EXPECT_TRUE(SameDate(CurrentDate, early) || SameDate(CurrentDate, late))
        << CurrentDate.month << "/" << CurrentDate.day << "/" << CurrentDate.year;
    EXPECT_TRUE(SameDate(CurrentDay().date, CurrentDate));  // the text was rebuilt
    EXPECT_EQ(hw.paints, paints + 1);
    EXPECT_EQ(AppSettings.ViewMode, 2);
    EXPECT_EQ(hw.Find(main)->accessible.name, DayAccessibleText(AppSettings.ViewMode, GlyphOnlyView, false).name);
  }
  // T alone is no command.
  CurrentDate = {2, 28, 1750};
  BuildOracleText();
  hw.PressKey(KeyT);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(SameDate(CurrentDate, {2, 28, 1750}));
}

TEST_F(MainWindowTest, HomeTogglesTheGlyphOnlyViewAcrossDatesAndViews) {
  Start();
  const auto full = hw.lastPaint.size();
  hw.PressKey(KeyHome);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(GlyphOnlyView);
  EXPECT_TRUE(Texts(hw.lastPaint).empty());
  hw.PressKey(KeyPageDown);
  hw.PostMessage(main, Msg::Command, CmdViewAdvanced, 0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(GlyphOnlyView);
  hw.PostMessage(main, Msg::Command, CmdViewNormal, 0);
  hw.PressKey(KeyHome);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(GlyphOnlyView);
  EXPECT_GT(hw.lastPaint.size(), 0u);
  (void)full;
}

// Insert writes the text export into the current directory; a name that
// cannot be written beeps and changes nothing.
TEST_F(MainWindowTest, InsertWritesTheTextExportOrBeeps) {
  TempDir work;
  const fs::path old = fs::current_path();
  fs::current_path(work.Path());
  Start("1/1/1995");
  hw.PressKey(KeyInsert);
  RunUntilIdle();
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "zk950101.txt"));
  EXPECT_EQ(hw.beeps, 0);

  CurrentDate = {1, 2, 1995};
  BuildOracleText();
  fs::create_directory(work.Path() / "zk950102.txt");  // in the way
  const int paints = hw.paints;
  hw.PressKey(KeyInsert);
  RunUntilIdle();
  EXPECT_EQ(hw.beeps, 1);
  EXPECT_EQ(hw.paints, paints);
  EXPECT_TRUE(hw.messageBoxes.empty());
  fs::current_path(old);
}

TEST_F(MainWindowTest, EscapeEndsTheProgramAsExitDoesWithTheSettingsSaved) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "File > Exit");
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    fs::remove_all(config.Path() / "zentrik");
    MainWindowData.startDate = "1/1/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    const Hwnd window = MainWindowData.window;
    AppSettings.ViewMode = 2;
    if (escape)
      fresh.backend.PressKey(KeyEscape);
    else
      fresh.backend.PostMessage(window, Msg::Command, CmdExit, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(SettingsText().find("PaintSelect=2"), std::string::npos);
  }
}

TEST_F(MainWindowTest, TheCommandTable) {
  Start();
  ASSERT_TRUE(RunUntilIdle());

  // 40006: the About box, centred, closed by either button.
  Rect aboutRect;
  hw.ScriptDialog("MayanAboutSpanish", [&](HeadlessDialog& d) {
    aboutRect = GetWindowRect(d.Handle());
    d.Press(IdOk);
  });
  hw.ScriptDialog("MayanAboutSpanish", [](HeadlessDialog& d) { d.Press(IdCancel); });
  HandleCommand(CmdAbout);
  HandleCommand(CmdAbout);
  EXPECT_EQ(aboutRect.left, (hw.screenWidth - Width(aboutRect)) / 2);
  EXPECT_EQ(aboutRect.top, (hw.screenHeight - Height(aboutRect)) / 2);
  EXPECT_TRUE(hw.unanswered.empty());

  // 40020, 40021: the views, repainted.
  int paints = hw.paints;
  HandleCommand(CmdViewAdvanced);
  EXPECT_EQ(AppSettings.ViewMode, 2);
  EXPECT_EQ(hw.paints, ++paints);
  EXPECT_EQ(Texts(hw.lastPaint),
            Texts(PaintedBy(PaintAdvancedView, Width(GetClientRect(main)), Height(GetClientRect(main)))));
  HandleCommand(CmdViewNormal);
  EXPECT_EQ(AppSettings.ViewMode, 1);
  EXPECT_EQ(hw.paints, ++paints);

  // An unknown id does nothing.
  const GregorianDate date = CurrentDate;
  HandleCommand(40099);
  EXPECT_EQ(hw.paints, paints);
  EXPECT_TRUE(SameDate(CurrentDate, date));

  // 40002: Close is posted, not sent.
  HandleCommand(CmdExit);
  EXPECT_TRUE(IsWindow(main));
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(MainWindowTest, TheDateDialogShowsTheDateAndCancelChangesNothing) {
  Start("7/26/1995");
  ASSERT_TRUE(RunUntilIdle());
  const int paints = hw.paints;
  std::string month, day, year;
  bool focusOnMonth = false, allSelected = false, centred = false;
  hw.ScriptDialog("MayanDateSelectSpanish", [&](HeadlessDialog& d) {
    month = d.Text(IdMonth);
    day = d.Text(IdDay);
    year = d.Text(IdYear);
    focusOnMonth = GetFocus() == GetDlgItem(d.Handle(), IdMonth);
    allSelected = d.Item(IdMonth)->selectionStart == 0 && d.Item(IdMonth)->selectionEnd == 1;
    const Rect r = GetWindowRect(d.Handle());
    centred = r.left == (hw.screenWidth - Width(r)) / 2 && r.top == (hw.screenHeight - Height(r)) / 2;
    d.Type(IdMonth, "12");
    d.Press(IdCancel);
  });
  HandleCommand(CmdCalculate);
  EXPECT_EQ(month, "7");
  EXPECT_EQ(day, "26");
  EXPECT_EQ(year, "1995");
  EXPECT_TRUE(focusOnMonth);
  EXPECT_TRUE(allSelected);
  EXPECT_TRUE(centred);
  EXPECT_TRUE(SameDate(CurrentDate, {7, 26, 1995}));
  EXPECT_EQ(hw.paints, paints);
  EXPECT_TRUE(IsWindowEnabled(main));

  // OK with the fields unchanged still rebuilds and repaints.
  hw.ScriptDialog("MayanDateSelectSpanish", [](HeadlessDialog& d) { d.Press(IdOk); });
  HandleCommand(CmdCalculate);
  EXPECT_TRUE(SameDate(CurrentDate, {7, 26, 1995}));
  EXPECT_EQ(hw.paints, paints + 1);
}

TEST_F(MainWindowTest, TheDateDialogCorrectsWhatWasTyped) {
  const struct {
    const char *month, *day, *year;
    GregorianDate expected;
  } cases[] = {
      {"13", "31", "95", {12, 31, 1995}},
      {"2", "30", "1995", {2, 28, 1995}},
      {"2", "29", "1996", {2, 28, 1996}},
      {"0", "15", "1995", {1, 15, 1995}},
      {"40000", "1", "40000", {12, 1, 2999}},
      {"5", "0", "", {5, 1, 1900}},
      {"abc", "x1", "99", {1, 1, 1999}},
      {"4", "31", "1500", {4, 30, 1500}},
      {"6", "15", "100", {6, 15, 100}},
      {"65536", "7", "2000", {1, 7, 2000}},
      {" 3 ", "7", "3000", {3, 7, 2999}},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.month) + "/" + c.day + "/" + c.year);
    hw.ScriptDialog("MayanDateSelectSpanish", [&](HeadlessDialog& d) {
      d.Type(IdMonth, c.month);
      d.Type(IdDay, c.day);
      d.Type(IdYear, c.year);
      d.Press(IdOk);
    });
    HandleCommand(CmdCalculate);
    EXPECT_TRUE(SameDate(CurrentDate, c.expected))
        << CurrentDate.month << "/" << CurrentDate.day << "/" << CurrentDate.year;
  }
}

// The animation on the injected clock: nothing for the first tenth of a
// second, growth faster and faster to full size, five seconds held, then the
// view; the same at any rate of idle ticks.
TEST_F(MainWindowTest, TheAnimationGrowsHoldsAndGivesWayToTheView) {
  WriteSettings("[Viewing]\nAnimate=1\n");
  Start();
  ASSERT_EQ(AppSettings.Animate, 1);
  const uint32_t start = hw.clock;
  EXPECT_EQ(MainWindowData.AnimationInsetX, 160);
  EXPECT_TRUE(Texts(hw.lastPaint).empty());  // the frame, not the view
  const HeadlessWindow* w = hw.Find(main);
  EXPECT_EQ(w->accessible.description, "Peace symbol");

  int exitCode = 0;
  std::vector<std::pair<uint32_t, int>> growth;  // (ms since start, inset)
  while (MainWindowData.AnimationInsetX > 0) {
    ASSERT_TRUE(RunLoopOnce(exitCode));
    growth.push_back({hw.clock - start, MainWindowData.AnimationInsetX});
    ASSERT_LT(hw.clock - start, 5000u);
  }
  const uint32_t full = hw.clock - start;
  for (const auto& [ms, inset] : growth)
    if (ms < 100) {
      EXPECT_EQ(inset, 160) << ms;
    }
  // A frame every 1/60 s, each taking off the tenths since start-up.
  EXPECT_GE(full, 650u);
  EXPECT_LE(full, 850u);
  for (std::size_t i = 2; i < growth.size(); ++i)
    EXPECT_GE(growth[i - 2].second - growth[i - 1].second, 0);

  // The hold: the loop sleeps until its end, then the view.
  EXPECT_EQ(AppSettings.Animate, 1);
  const int wait = IdleWaitMs();
  EXPECT_GE(wait, 4900);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(AppSettings.Animate, 0);
  EXPECT_GE(hw.clock - start, full + 5000);
  EXPECT_LE(hw.clock - start, full + 5000 + 20);
  EXPECT_TRUE(hw.lastPaintErased);
  EXPECT_EQ(Texts(hw.lastPaint), Texts(PaintedBy(PaintNormalView, 320, Height(GetClientRect(main)))));
  EXPECT_EQ(IdleWaitMs(), -1);  // nothing left to do: the loop blocks
  EXPECT_EQ(w->accessible.description, "Normal view");  // read as the view it gave way to
}

TEST_F(MainWindowTest, TheAnimationLooksTheSameAtAnyRateOfTicks) {
  // Insets at the same moments with ticks every millisecond and with ticks
  // every 50 ms (a busy machine).
  std::vector<int> insets[2];
  for (int run = 0; run < 2; ++run) {
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    WriteSettings("[Viewing]\nAnimate=1\n");
    Start();
    const uint32_t start = fresh.backend.clock;
    for (uint32_t t = 50; t <= 800; t += 50) {
      if (run == 0) {
        while (fresh.backend.clock - start < t) {
          fresh.backend.clock += 1;
          IdleTick();
        }
      } else {
        fresh.backend.clock = start + t;
        IdleTick();
      }
      insets[run].push_back(MainWindowData.AnimationInsetX);
    }
  }
  EXPECT_EQ(insets[0], insets[1]);
  // The same growth: nothing in the first 50 ms, smaller at every moment
  // after, full size (inset 0) before 800 ms.
  ASSERT_FALSE(insets[0].empty());
  EXPECT_EQ(insets[0].front(), 160);
  EXPECT_EQ(insets[0].back(), 0);
  for (std::size_t i = 1; i < insets[0].size(); ++i)
    if (insets[0][i - 1] > 0) {
      EXPECT_LT(insets[0][i], insets[0][i - 1]) << "at " << 50 * (i + 1) << " ms";
    }
}

TEST_F(MainWindowTest, AClickEndsTheAnimationDuringGrowthOrHold) {
  for (bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "during the hold" : "during the growth");
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    WriteSettings("[Viewing]\nAnimate=1\n");
    Start();
    const uint32_t start = fresh.backend.clock;
    int exitCode = 0;
    if (hold) {
      while (MainWindowData.AnimationInsetX > 0) ASSERT_TRUE(RunLoopOnce(exitCode));
      fresh.backend.clock += 2000;  // the user looked for two seconds
    } else {
      while (fresh.backend.clock - start < 300) ASSERT_TRUE(RunLoopOnce(exitCode));
      EXPECT_GT(MainWindowData.AnimationInsetX, 0);
    }
    ASSERT_EQ(AppSettings.Animate, 1);
    fresh.backend.Click(100, 100);
    ASSERT_TRUE(RunLoopOnce(exitCode));  // the mouse move
    ASSERT_TRUE(RunLoopOnce(exitCode));  // the click
    EXPECT_EQ(AppSettings.Animate, 0);
    EXPECT_FALSE(Texts(fresh.backend.lastPaint).empty());  // the view, at once
    EXPECT_TRUE(fresh.backend.dialogsShown.empty());       // no date dialog
    EXPECT_EQ(IdleWaitMs(), -1);
  }
}

// Modal loops run no idle work: the animation stands still while a dialog
// is open, whatever the loop inside it does, and goes on after.
TEST_F(MainWindowTest, NoIdleWorkWhileAModalDialogIsOpen) {
  WriteSettings("[Viewing]\nAnimate=1\n");
  Start();
  int exitCode = 0;
  const int16_t inset = MainWindowData.AnimationInsetX;
  int ticksInside = -1;
  bool mainDisabled = false;
  hw.ScriptDialog("MayanAboutSpanish", [&](HeadlessDialog& d) {
    const int before = MainWindowData.idleTicks;
    mainDisabled = !IsWindowEnabled(main);
    for (int i = 0; i < 50; ++i) {
      hw.clock += 20;
      RunLoopOnce(exitCode);  // a nested loop turning
      IdleTick();
      PumpPendingMessages();
    }
    ticksInside = MainWindowData.idleTicks - before;
    d.Press(IdOk);
  });
  HandleCommand(CmdAbout);
  EXPECT_EQ(ticksInside, 0);
  EXPECT_TRUE(mainDisabled);
  EXPECT_EQ(MainWindowData.AnimationInsetX, inset);
  EXPECT_TRUE(IsWindowEnabled(main));
  ASSERT_TRUE(RunLoopOnce(exitCode));
  EXPECT_GT(MainWindowData.idleTicks, 0);
}

// The session ends while a dialog is open: the settings are saved, the
// dialog goes with the window and the loop ends.
TEST_F(MainWindowTest, TheSessionEndingDuringADialogSavesAndEnds) {
  Start();
  AppSettings.ViewMode = 2;
  hw.ScriptDialog("MayanDateSelectSpanish", [&](HeadlessDialog&) {
    ::raise(SIGTERM);
    PumpPendingMessages();  // the nested loop turning
  });
  HandleCommand(CmdCalculate);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_NE(SettingsText().find("PaintSelect=2"), std::string::npos);
  EXPECT_TRUE(SameDate(CurrentDate, {1, 1, 1995}));
  EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(MainWindowTest, WithoutAnimationTheLoopWaitsForInput) {
  Start();
  EXPECT_EQ(IdleWaitMs(), -1);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(MainWindowData.idleTicks, 0);
}

TEST(DialogItemNumbers, ReadAsUnsignedSixteenBitValues) {
  const struct { const char* text; unsigned value; bool ok; } cases[] = {
      {"0", 0, true},       {"65535", 65535, true}, {"65536", 0, false}, {"", 0, false},
      {"12a", 0, false},    {" 7 ", 7, true},       {"-1", 0, false},    {"99999999999", 0, false},
      {"00012", 12, true},
  };
  ScopedHeadlessWindows windows;
  static const DialogItem items[] = {{Control::Edit, 5, "", 0, 0, 10, 10}};
  static const DialogTemplate dialog = {"Numbers", "", 0, 0, 50, 20, "MS Sans Serif", 8, items};
  Hwnd handle = CreateDialog(dialog, 0, [](Hwnd, Msg, WParam, LParam) -> LParam { return 0; });
  ASSERT_NE(handle, 0u);
  for (const auto& c : cases) {
    SetDlgItemText(handle, 5, c.text);
    bool ok = !c.ok;
    EXPECT_EQ(GetDlgItemInt(handle, 5, &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  DestroyWindow(handle);
}

// --- the session -------------------------------------------------------------

// Runs the program headless in a child process that changes a setting and
// then receives sig; returns the settings file the child left.
std::string SettingsAfterSignal(const TempDir& config, const TempDir& runtime, int sig) {
  const pid_t child = fork();
  if (child == 0) {
    // A session started as a desktop starts it, even when the tests run
    // under nohup or in the background (a SIGHUP or SIGINT ignored from the
    // start stays ignored).
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ScopedHeadlessWindows windows;
    MainWindowData = MainWindowState{};
    MainWindowData.startDate = "1/1/1995";
    RegisterMainClass();
    CreateMainWindow();
    AppSettings.ViewMode = 2;
    ::raise(sig);
    const int code = RunMessageLoop();
    _exit(IsWindow(MainWindowData.window) ? 3 : code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return ReadFile(config.Path() / "zentrik" / "zentrik.ini");
}

TEST(Session, SigtermSighupAndSigintSaveTheSettingsAndSigkillDoesNot) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TempDir config, runtime;
    EXPECT_NE(SettingsAfterSignal(config, runtime, sig).find("PaintSelect=2"), std::string::npos)
        << sig;
  }
  TempDir config, runtime;
  EXPECT_EQ(SettingsAfterSignal(config, runtime, SIGKILL), "");
}

TEST(Session, OneInstancePerUserAndDisplayAndTheLockOutlivesNoCrash) {
  TempDir runtime;
  EnvironmentGuard env;
  env.Set("XDG_RUNTIME_DIR", runtime.Path().string());
  env.Set("DISPLAY", ":7");
  InstanceLock first, second;
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  EXPECT_EQ(first.path, runtime.File("zentrik-_7.lock"));
  EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::AlreadyRunning);
  env.Set("DISPLAY", ":8");  // another display: another instance
  EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::First);
  ReleaseSingleInstance(second);
  env.Set("DISPLAY", ":7");
  ReleaseSingleInstance(first);
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  ReleaseSingleInstance(first);

  // A first instance that dies without a word leaves no lock behind.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    InstanceLock lock;
    const char ok = ClaimSingleInstance("zentrik", lock) == InstanceClaim::First ? 'y' : 'n';
    ssize_t ignored = write(pipeFds[1], &ok, 1);
    (void)ignored;
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(pipeFds[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::AlreadyRunning);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::First);
  ReleaseSingleInstance(second);
  close(pipeFds[0]);
  close(pipeFds[1]);

  // A lock path that is a symbolic link is not followed.
  fs::create_symlink(runtime.File("elsewhere"), runtime.File("zentrik-_9.lock"));
  env.Set("DISPLAY", ":9");
  EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::Unavailable);
  EXPECT_FALSE(fs::exists(runtime.File("elsewhere")));
}

// The names of one X display, with a screen or the local host "unix" or
// without, are one display: one instance among them.
TEST(Session, EveryNameOfOneDisplayIsThatDisplaysInstance) {
  TempDir runtime;
  EnvironmentGuard env;
  env.Set("XDG_RUNTIME_DIR", runtime.Path().string());
  const struct {
    const char* first;
    const char* later;
    bool same;
  } cases[] = {
      {":7", ":7.0", true},           {":7.1", ":7", true},
      {"unix:7", ":7", true},         {"unix:7.0", ":7.2", true},
      {"host.example:7.0", "host.example:7", true},
      {":7", ":70", false},           {":7", "host.example:7", false},
      {":7", ":7.x", false},          {"unix:7", "xunix:7", false},
  };
  for (const auto& c : cases) {
    InstanceLock first, later;
    env.Set("DISPLAY", c.first);
    ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First) << c.first;
    env.Set("DISPLAY", c.later);
    EXPECT_EQ(ClaimSingleInstance("zentrik", later),
              c.same ? InstanceClaim::AlreadyRunning : InstanceClaim::First)
        << c.first << " then " << c.later;
    ReleaseSingleInstance(later);
    ReleaseSingleInstance(first);
  }
  env.Set("DISPLAY", ":7.0");
  EXPECT_EQ(InstanceLockPath("zentrik"), runtime.File("zentrik-_7.lock"));
}

TEST(Session, LaterStartsReachTheHolderOfTheLockThroughItsSocket) {
  TempDir runtime;
  EnvironmentGuard env;
  env.Set("XDG_RUNTIME_DIR", runtime.Path().string());
  env.Set("DISPLAY", ":7");
  InstanceLock lock, held;
  held.path = InstanceLockPath("zentrik");
  EXPECT_EQ(SendToRunningInstance(held, {"raise"}), LaterStart::NotListening);  // nobody listens
  ASSERT_EQ(ClaimSingleInstance("zentrik", lock), InstanceClaim::First);
  ASSERT_EQ(ClaimSingleInstance("zentrik", held), InstanceClaim::AlreadyRunning);
  EXPECT_EQ(held.path, lock.path);
  // A socket left by a killed instance is replaced.
  test_support::WriteFile(runtime.File("zentrik-_7.sock"), "stale");
  const int fd = ListenForLaterStarts(lock);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(InstanceSocketPath(lock.path), runtime.File("zentrik-_7.sock"));
  EXPECT_EQ(fs::status(runtime.File("zentrik-_7.sock")).permissions(), fs::perms(0600));
  EXPECT_EQ(TakeLaterStartRequests(fd), std::vector<InstanceRequest>{});  // nothing waits

  {
    test_support::LaterStartServer server(fd);
    EXPECT_EQ(SendToRunningInstance(held, {"raise 7/26/1995"}), LaterStart::Delivered);
    EXPECT_EQ(SendToRunningInstance(held, {"raise\nquit"}), LaterStart::Delivered);  // one line only
    EXPECT_EQ(SendToRunningInstance(held, {"raise " + std::string(1000, '1')}), LaterStart::Delivered);
    const std::vector<InstanceRequest> got = server.Stop();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].line, "raise 7/26/1995");
    EXPECT_EQ(got[1].line, "raise");
    EXPECT_EQ(got[2].line.size(), kMaxInstanceRequest - 1);
  }
  env.Set("DISPLAY", ":8");  // another display's instance is another one
  InstanceLock other;
  ASSERT_EQ(ClaimSingleInstance("zentrik", other), InstanceClaim::First);
  EXPECT_EQ(SendToRunningInstance(other, {"raise"}), LaterStart::NotListening);
  ReleaseSingleInstance(other);
  env.Set("DISPLAY", ":7");
  StopListening(fd, lock);
  EXPECT_FALSE(fs::exists(runtime.File("zentrik-_7.sock")));
  ReleaseSingleInstance(lock);
  EXPECT_FALSE(fs::exists(runtime.File("zentrik-_7.lock")));  // nothing is left behind

  // A runtime folder whose path does not fit a socket's address: no socket,
  // and the program runs on without one.
  const fs::path deep = runtime.Path() / std::string(120, 'd');
  fs::create_directories(deep);
  env.Set("XDG_RUNTIME_DIR", deep.string());
  ASSERT_EQ(ClaimSingleInstance("zentrik", lock), InstanceClaim::First);
  EXPECT_EQ(ListenForLaterStarts(lock), -1);
  ASSERT_EQ(ClaimSingleInstance("zentrik", held), InstanceClaim::AlreadyRunning);
  EXPECT_EQ(SendToRunningInstance(held, {"raise"}), LaterStart::NotListening);
  ReleaseSingleInstance(lock);
}

// A runtime directory that cannot hold the lock (as root too: a path through
// a regular file, a missing directory) sends every instance to the lock of a
// session without one, so two windows still cannot run at once. That lock
// is in a folder of the user's own, made for it and removed when it ends.
TEST(Session, AnUnusableRuntimeDirectoryFallsBackToTheLockWithoutOne) {
  TempDir runtime, tmp;
  std::ofstream(runtime.File("plain")) << "x";
  EnvironmentGuard env;
  env.Set("DISPLAY", ":fallback");
  env.Set("TMPDIR", tmp.Path().string());
  const std::string folder = tmp.File("zentrik-" + std::to_string(getuid()));
  const std::string fallback = folder + "/zentrik-_fallback.lock";
  for (const std::string& dir : {runtime.File("plain"), runtime.File("missing")}) {
    env.Set("XDG_RUNTIME_DIR", dir);
    InstanceLock first, second;
    ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First) << dir;
    EXPECT_EQ(first.path, fallback);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    EXPECT_EQ(ClaimSingleInstance("zentrik", second), InstanceClaim::AlreadyRunning) << dir;
    // A later start reaches the first where its lock is.
    const int listenFd = ListenForLaterStarts(first);
    ASSERT_GE(listenFd, 0) << dir;
    test_support::LaterStartServer server(listenFd);
    EXPECT_EQ(SendToRunningInstance(second, {"raise"}), LaterStart::Delivered) << dir;
    EXPECT_EQ(server.Stop(), std::vector<InstanceRequest>{{"raise"}}) << dir;
    StopListening(listenFd, first);
    ReleaseSingleInstance(first);
    EXPECT_FALSE(fs::exists(folder)) << dir;
  }
}

TEST_F(MainWindowTest, ASecondInstanceSaysSoAndEndsWithZero) {
  InstanceLock first;
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  EXPECT_EQ(RunDesktopProgram(nullptr), 0);
  EXPECT_EQ(hw.messageBoxes, std::vector<std::string>{"Program is already running."});
  EXPECT_EQ(hw.messageBoxCaptions, std::vector<std::string>{"Zoroz Idizuzivur"});
  EXPECT_EQ(MainWindow(), 0u);  // no window was made
  ReleaseSingleInstance(first);
}

// A first window that does not answer (stopped): the later start says so
// within its bound and opens no window of its own while the lock is held.
TEST_F(MainWindowTest, ASecondStartSaysWhenTheFirstDoesNotAnswer) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t first = fork();
  if (first == 0) {
    InstanceLock lock;
    const bool ok = ClaimSingleInstance("zentrik", lock) == InstanceClaim::First &&
                    ListenForLaterStarts(lock) >= 0;
    ssize_t ignored = write(fds[1], ok ? "y" : "n", 1);
    (void)ignored;
    for (;;) ::raise(SIGSTOP);
  }
  char ok = 0;
  ASSERT_EQ(read(fds[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  EXPECT_EQ(RunDesktopProgram("1/1/2033"), 1);
  EXPECT_EQ(hw.messageBoxes, std::vector<std::string>{"Program is already running and does not answer."});
  EXPECT_EQ(MainWindow(), 0u);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  close(fds[0]);
  close(fds[1]);
}

// --- What the window tells beyond its picture ----------------------------------

TEST_F(MainWindowTest, CtrlCPutsTheDaysTextOnTheClipboardAsUtf8) {
  const struct {
    const char* date;
    const char* expected;  // UTF-8
  } cases[] = {
      // A portal day: the kin line keeps its mark.
      {"1/1/1995",
       "Estrella Arm\xc3\xb3nico Amarillo\nKin : 148 *\n______\nYo autorizo para embellezar,\n"
       "Ordenando arte.\nSello el proveer de la elegancia\n"
       "Con el tono arm\xc3\xb3nico del resplandor.\n"
       "Estoy guiado por el poder de la intelligencia.\n"
       "Soy un Portal de Activacion Galactico.\n1 enero 1995\n"},
      // Neither portal nor core: no mark, no trailing blank, an empty line 7.
      {"7/26/1995", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    MainWindowData.startDate = c.date;
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    HeadlessWindowBackend& b = fresh.backend;
    b.PressKey(KeyC);  // C alone copies nothing
    b.Drain();
    EXPECT_EQ(b.clipboard, "");
    b.PressKey(KeyC, true);
    b.Drain();
    if (c.expected != nullptr) {
      EXPECT_EQ(b.clipboard, c.expected);
    } else {
      // The text export's lines, in UTF-8, with the kin line after the first.
      std::string file = Cp1252ToUtf8(TextExportContents());
      std::string expected;
      for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = file.substr(at, end - at);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        expected += line + "\n";
        if (at == 0) expected += "Kin : 94\n";
      }
      EXPECT_EQ(b.clipboard, expected);
      EXPECT_NE(b.clipboard.find("\n\n26 julio 1995\n"), std::string::npos);
    }
    EXPECT_TRUE(b.messageBoxes.empty());
  }
}

TEST_F(MainWindowTest, TheAcceleratorsGiveTheirMenuCommands) {
  WriteSettings("[Options]\nExtended=1\n");
  Start();
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(AppSettings.Extended, 1);
  const struct {
    const char* what;
    Key key;
    bool control;
    const char* dialog;  // the dialog it opens; nullptr: none
  } cases[] = {
      {"F1: the keys", KeyF1, false, "MayanKeys"},
      {"Ctrl+P: File > Print, here the print options", KeyP, true, "MayanPrintOptions"},
      {"P alone", KeyP, false, nullptr},
      {"Q alone", KeyQ, false, nullptr},
      {"Ctrl+F1", KeyF1, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hw.dialogsShown.clear();
    if (c.dialog != nullptr)
      hw.ScriptDialog(c.dialog, [](HeadlessDialog& d) {
        d.Press(d.Name() == "MayanKeys" ? IdOk : IdCancel);
      });
    hw.PressKey(c.key, c.control);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(hw.dialogsShown,
              c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{});
  }
  EXPECT_TRUE(hw.unanswered.empty());
  // Help > Keys opens the same box; Escape (the window system's Cancel,
  // though the box has no such button) closes it too.
  hw.ScriptDialog("MayanKeys", [](HeadlessDialog& d) {
    SendMessage(d.Handle(), Msg::Command, IdCancel, 0);
  });
  HandleCommand(CmdKeys);
  EXPECT_EQ(hw.dialogsShown.back(), "MayanKeys");
  EXPECT_TRUE(hw.unanswered.empty());
  // Ctrl+Q: File > Exit, the settings saved.
  AppSettings.ViewMode = 2;
  hw.PressKey(KeyQ, true);
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_FALSE(IsWindow(main));
  EXPECT_NE(SettingsText().find("PaintSelect=2"), std::string::npos);
}

TEST_F(MainWindowTest, TheViewMenuMarksTheViewShown) {
  const struct { const char* paintSelect; bool normal, advanced; } starts[] = {
      {"1", true, false}, {"2", false, true}, {"3", false, false}, {"7", true, false}};
  for (const auto& c : starts) {
    SCOPED_TRACE(c.paintSelect);
    ScopedHeadlessWindows fresh;
    MainWindowData = MainWindowState{};
    WriteSettings(std::string("[Viewing]\nPaintSelect=") + c.paintSelect + "\n");
    MainWindowData.startDate = "1/1/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    HeadlessWindow* w = fresh.backend.Find(MainWindowData.window);
    EXPECT_EQ(w->menuChecks[CmdViewNormal], c.normal);
    EXPECT_EQ(w->menuChecks[CmdViewAdvanced], c.advanced);
    HandleCommand(CmdViewAdvanced);
    EXPECT_FALSE(w->menuChecks[CmdViewNormal]);
    EXPECT_TRUE(w->menuChecks[CmdViewAdvanced]);
    HandleCommand(CmdViewNormal);
    EXPECT_TRUE(w->menuChecks[CmdViewNormal]);
    EXPECT_FALSE(w->menuChecks[CmdViewAdvanced]);
  }
  EXPECT_FALSE(CheckMenuItem(MainWindow(), 40099, true));  // no such item
}

TEST_F(MainWindowTest, TheClientAreaReadsTheDayAndAnnouncesWhatChanged) {
  Start("1/1/1995");
  ASSERT_TRUE(RunUntilIdle());
  HeadlessWindow* w = hw.Find(main);
  EXPECT_EQ(w->accessible.name,
            "1 enero 1995, Kin 148, Estrella Arm\xf3nico Amarillo, viernes, 20 R\xedtmico");
  EXPECT_EQ(w->accessible.description, "Normal view");
  EXPECT_EQ(w->accessible.text,
            "Yo autorizo para embellezar,\nOrdenando arte.\nSello el proveer de la elegancia\n"
            "Con el tono arm\xf3nico del resplandor.\n"
            "Estoy guiado por el poder de la intelligencia.\n"
            "Soy un Portal de Activacion Galactico.");

  // A repaint of the same day and view announces nothing.
  int changes = w->accessibleChanges;
  hw.Resize(400, 500);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(w->accessibleChanges, changes);

  // Each change: what it changes, and only that.
  const struct {
    const char* what;
    std::function<void()> act;
    const char* nameStart;
    const char* description;
    int announced;  // parts announced
  } steps[] = {
      {"PageDown: a new day, its name and text", [&] { hw.PressKey(KeyPageDown); },
       "2 enero 1995, Kin 149,", "Normal view", 2},
      {"Advanced: its labels join the text", [&] { hw.PostMessage(main, Msg::Command, CmdViewAdvanced, 0); },
       "2 enero 1995,", "Advanced view", 2},
      {"Home: the glyph alone, the labels gone", [&] { hw.PressKey(KeyHome); }, "2 enero 1995,",
       "Advanced view, seal glyph only", 2},
      {"the free day", [&] {
         hw.ScriptDialog("MayanDateSelectSpanish", [](HeadlessDialog& d) {
           d.Type(IdMonth, "7");
           d.Type(IdDay, "25");
           d.Type(IdYear, "1995");
           d.Press(IdOk);
         });
         hw.Click(5, 5);
       },
       "25 julio 1995, Kin 93, Caminante de Cielos Lunar Rojo, Un dia fuera del tiempo",
       "Advanced view, seal glyph only", 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    changes = w->accessibleChanges;
    s.act();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(w->accessible.name.rfind(s.nameStart, 0), 0u) << w->accessible.name;
    EXPECT_EQ(w->accessible.description, s.description);
    EXPECT_EQ(w->accessibleChanges, changes + s.announced);
  }
  // A day moved to behind the window's back (a list batch's line, a planner
  // page) is read as the picture shows it once a new size repaints it.
  ParseDateArgument("3/3/1995");
  BuildOracleText();
  hw.Resize(420, 520);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(w->accessible.name.rfind("3 marzo 1995,", 0), 0u) << w->accessible.name;
  // The free day's text has no portal line and no empty line.
  EXPECT_EQ(w->accessible.text.find("\n\n"), std::string::npos);
  EXPECT_NE(w->accessible.text.back(), '\n');
  // So is it at any paint that shows it, as when the window is uncovered.
  ParseDateArgument("4/4/1995");
  BuildOracleText();
  InvalidateRect(main, false);
  UpdateWindow(main);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(w->accessible.name.rfind("4 abril 1995,", 0), 0u) << w->accessible.name;
}

// The Advanced view reads as it shows: the labels it draws beside its
// glyphs (castle, wavespell, harmonic, the 13-moon cell, the kin with its
// portal mark, tone, sun), then the sentences.
TEST_F(MainWindowTest, TheAdvancedViewReadsItsLabels) {
  WriteSettings("[Viewing]\nPaintSelect=2\n");
  Start("1/1/1995");
  ASSERT_TRUE(RunUntilIdle());
  const std::string& text = hw.Find(main)->accessible.text;
  const std::vector<std::string> labels = AdvancedViewLabels(CurrentDay().record);
  ASSERT_EQ(labels.size(), 7u);
  std::string expected;
  for (const std::string& label : labels) expected += label + '\n';
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.substr(expected.size(), 28), "Yo autorizo para embellezar,");
  EXPECT_EQ(labels[4], "Kin : 148 *");  // a portal day's mark
  for (const char* start : {"Castle : ", "Wavespell : ", "Harmonic : ", "Number: ", "Sun: "})
    EXPECT_NE(text.find(start), std::string::npos) << start;
}

// The keys box is one list, a row a key, the first row selected and
// focused, named by its label; File > Write Day's Text is the Insert key's
// command.
TEST_F(MainWindowTest, TheKeysBoxIsAListAndTheTextExportAMenuItem) {
  Start("1/1/1995");
  ASSERT_TRUE(RunUntilIdle());
  std::vector<std::string> rows;
  int selected = -2;
  std::string name;
  Hwnd focus = 0, list = 0;
  hw.ScriptDialog("MayanKeys", [&](HeadlessDialog& d) {
    rows = d.Item(IdKeyList)->listItems;
    selected = ListBoxGetCurSel(d.Handle(), IdKeyList);
    name = d.AccessibleName(IdKeyList);
    focus = GetFocus();
    list = GetDlgItem(d.Handle(), IdKeyList);
    d.Press(IdOk);
  });
  hw.PressKey(KeyF1);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(rows.size(), KeyHelpRows.size());
  EXPECT_EQ(rows.front(), "PageDown, PageUp: Next day, day before");
  for (const char* row : {"Insert: Write the day's text to zkYYMMDD.txt",
                          "Right, Left: As PageDown, PageUp, with Ctrl and Shift too",
                          "Mouse wheel down, up: As PageDown, PageUp, with Ctrl and Shift too",
                          "Ctrl+T: Today's date"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(name, "Keys and what they do:");
  EXPECT_EQ(focus, list);

  EXPECT_EQ(AcceleratorCommand(MayanMenuSpanish, KeyInsert), CmdWriteText);
  TempDir work;
  const fs::path old = fs::current_path();
  fs::current_path(work.Path());
  hw.PostMessage(main, Msg::Command, CmdWriteText, 0);
  RunUntilIdle();
  fs::current_path(old);
  EXPECT_TRUE(fs::is_regular_file(work.Path() / "zk950101.txt"));
}

TEST_F(MainWindowTest, DialogFieldsAreNamedByTheirLabels) {
  Start();
  ASSERT_TRUE(RunUntilIdle());
  std::map<int, std::string> names;
  hw.ScriptDialog("MayanDateSelectSpanish", [&](HeadlessDialog& d) {
    for (int id : {IdMonth, IdDay, IdYear, IdOk}) names[id] = d.AccessibleName(id);
    d.Press(IdCancel);
  });
  HandleCommand(CmdCalculate);
  EXPECT_EQ(names, (std::map<int, std::string>{
                       {IdMonth, "Month:"}, {IdDay, "Day:"}, {IdYear, "Year:"}, {IdOk, "OK"}}));
  // The print options: the list and the copies field.
  EXPECT_EQ(ControlLabel(MayanPrintOptions, IdPageStyleList), "Print Page Style:");
  EXPECT_EQ(ControlLabel(MayanPrintOptions, IdCopies), "Copies:");
  EXPECT_EQ(ControlLabel(MayanPrintOptions, IdColor), "");
}

TEST(Templates, AcceleratorsAndLabelsAreFoundAsTheTablesGiveThem) {
  const MenuItem file[] = {{"&Print...", 1, 'P' | AccelControl}, {"E&xit", 2, 'Q' | AccelControl}};
  const MenuItem help[] = {{"&Keys...", 3, 112}, {"&About...", 4}};
  const MenuPopup popups[] = {{"&File", file}, {"&Help", help}};
  const MenuTemplate menu = {"Menu", popups};
  const struct { uint32_t key; int command; } keys[] = {
      {'P' | AccelControl, 1}, {'Q' | AccelControl, 2}, {112, 3}, {'P', 0},
      {'P' | AccelControl | AccelShift, 0}, {112 | AccelControl, 0}, {0, 0}};
  for (const auto& k : keys) EXPECT_EQ(AcceleratorCommand(menu, k.key), k.command) << k.key;

  const DialogItem items[] = {
      {Control::Edit, 10, "", 0, 0, 1, 1},
      {Control::RText, -1, "&Name:", 0, 0, 1, 1, 0, 10},
      {Control::LText, -1, "Salt && pepper", 0, 0, 1, 1, 0, 11},
      {Control::LText, -1, "Unrelated", 0, 0, 1, 1},
  };
  const DialogTemplate dialog = {"D", "D", 0, 0, 10, 10, "MS Sans Serif", 8, items};
  EXPECT_EQ(ControlLabel(dialog, 10), "Name:");
  EXPECT_EQ(ControlLabel(dialog, 11), "Salt & pepper");
  EXPECT_EQ(ControlLabel(dialog, 12), "");
  EXPECT_EQ(ControlLabel(dialog, -1), "");  // the labels themselves name nothing
}

}  // namespace
