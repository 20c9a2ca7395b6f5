// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's main window: its class, start-up, window procedure,
// idle work and message loop.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/mayan_date.h"
#include "platform/window/session.h"
#include "platform/window/window.h"

// What the main window's description (DescribeMainWindow) is made from: the
// day its text was built for, the view, and whether the animation runs.
struct MainWindowShown {
  GregorianDate date{};
  int viewMode = 0;
  bool glyphOnly = false;
  bool animating = false;
  friend bool operator==(const MainWindowShown&, const MainWindowShown&) = default;
};

// The shell's window state, for the life of the program. The view shown and
// whether the animation runs are the settings' ViewMode and Animate.
struct MainWindowState {
  Hwnd window = 0;
  Rect client;                    // re-read on every size change
  int16_t AnimationInsetX = 160;  // 160 (nothing shown) .. 0 (full size)
  int16_t AnimationInsetY = 160;
  uint32_t AnimationClock = 0;    // tick at start-up; during the hold, its end
  uint32_t nextFrame = 0;         // tick of the next animation frame
  uint32_t frameOrigin = 0;       // tick of frame 0; frames are 1000/60 ms apart
  uint32_t framesDone = 0;        // frames applied since frameOrigin
  int idleTicks = 0;              // idle ticks run (for tests)
  bool inIdle = false;            // an idle tick is running (re-entry guard)
  const char* startDate = nullptr;  // month/day/year to open on; nullptr: today
  std::optional<MainWindowShown> described;  // what it was last described from
};
extern MainWindowState MainWindowData;

// The animation's frame rate: the idle tick advances it once per frame.
constexpr int AnimationFramesPerSecond = 60;

// Registers the icon "MayanIcon" and the class "MayanClass" (white
// background, MAINWNDPROC, the menu "MayanMenuSpanish"). Returns the
// platform's result.
bool RegisterMainClass();
// Creates the window "El Calendario Zentrik" with a 320 x 381 client area
// (the menu bar takes its height out of it), runs InitStartupState, centres
// and shows it. Returns 1, or 0 when the window cannot be created.
int CreateMainWindow();
// Describes the main window (DescribeMainWindow) when what it shows differs
// from what it was last described from: at its creation, with every repaint
// a command asks for and with every paint, so that what assistive technology
// reads is what is painted, whatever changed the day (a list batch, a print
// job), at the cost of one comparison a paint.
void DescribeMainWindowWhenChanged();
// CurrentDate (today, or startDate read as the command line reads it), the
// wait cursor, the client rectangle, the text, the settings, printing (the
// print dialog's state, the window's print-job hooks), the animation's
// start. Returns 1.
int InitStartupState();
LParam MAINWNDPROC(Hwnd window, Msg message, WParam wParam, LParam lParam);

// One step of idle work: the status of an editor Shift+Delete started, the
// animation's frames due by now, then one list
// line. Runs nothing (returns 0) inside a modal loop or when re-entered.
// Returns 1 when it ran.
int IdleTick();
// How long the loop may wait for a message before idle work is due: -1 when
// none is pending (wait for the next message), 0 when it is due now,
// otherwise milliseconds (kEditorPollMs at most while an editor's launcher
// is watched).
int IdleWaitMs();
// One turn of the loop: waits as IdleWaitMs allows, then dispatches a
// message or runs IdleTick. Returns false (exitCode set) when the loop ends.
bool RunLoopOnce(int& exitCode);
// Runs the loop until Quit; returns its exit code.
int RunMessageLoop();

// What a later start sends the running instance: "raise", with " DATE"
// when it was given startDate.
std::string LaterStartRequest(const char* startDate);
// A later start's request: the main window comes to the front, with the
// request's activation token when it has one, showing the request's date
// (read as the command line reads it) when its line has one. Other
// requests are ignored.
void HandleLaterStart(const InstanceRequest& request);

// The whole desktop program on the installed window backend: the
// single-instance check, the class, the window, the loop. startDate: the
// date to open on (month/day/year as on the command line), or nullptr for
// today. Returns the exit code.
int RunDesktopProgram(const char* startDate);
