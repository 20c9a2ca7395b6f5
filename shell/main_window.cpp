// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <cstdio>
#include <string>

#include "charts/charts.h"
#include "draw/icon.h"
#include "draw/views.h"
#include "console/report.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"
#include "platform/window/session.h"
#include "print/print_job.h"
#include "resources/resources.h"
#include "shell/commands.h"
#include "shell/day_text.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "shell/window_batch.h"

MainWindowState MainWindowData;

namespace {

constexpr const char* kClassName = "MayanClass";
constexpr int kReferenceWidth = 320, kReferenceHeight = 381;
constexpr int16_t kInsetStart = 160;
constexpr uint32_t kHoldMs = 5000;
// Frames applied in one tick at most, after the program was kept from
// running (a suspended process): enough for the whole growth.
constexpr uint32_t kMaxCatchUpFrames = 120;

// Tick of frame n after the origin.
uint32_t FrameTick(const MainWindowState& s, uint32_t n) {
  return s.frameOrigin + uint32_t(uint64_t(n) * 1000 / AnimationFramesPerSecond);
}

// The animation's step of one frame at tick now. Returns false when the
// frame falls in the hold (nothing changes, nothing else runs).
bool AnimationFrameStep(MainWindowState& s, uint32_t now) {
  const int16_t elapsed = int16_t(uint16_t((now - s.AnimationClock) / 100));
  if (now < s.AnimationClock) return false;
  if (s.AnimationInsetX == 0 || s.AnimationInsetY == 0) AppSettings.Animate = 0;
  s.AnimationInsetY = int16_t(s.AnimationInsetY - elapsed);
  s.AnimationInsetX = int16_t(s.AnimationInsetX - elapsed);
  if (s.AnimationInsetX < 0 || s.AnimationInsetY < 0) {
    s.AnimationClock = now + kHoldMs;
    s.AnimationInsetX = s.AnimationInsetY = 0;
  }
  return true;
}

void PaintMainWindow(Hwnd window) {
  Dc& dc = BeginPaint(window);
  const auto width = int16_t(dc.DeviceWidth()), height = int16_t(dc.DeviceHeight());
  const MainWindowState& s = MainWindowData;
  PaintContext pc{dc, 0, ProgramPaintOptions()};
  const Day& day = CurrentDay();
  if (AppSettings.Animate != 0) {
    PaintAnimationFrame(pc, s.AnimationInsetX, s.AnimationInsetY,
                        int16_t(2 * (kInsetStart - s.AnimationInsetX)),
                        int16_t(2 * (kInsetStart - s.AnimationInsetY)));
  } else if (AppSettings.ViewMode == 2) {
    PaintAdvancedView(day, pc, 0, 0, width, height);
  } else if (AppSettings.ViewMode == 3) {
    PaintMoonPage(day, pc, 0, 0, width, height);
  } else {
    PaintNormalView(day, pc, 0, 0, width, height);
  }
  EndPaint(window);
  DescribeMainWindowWhenChanged();
}

}  // namespace

void DescribeMainWindowWhenChanged() {
  MainWindowState& s = MainWindowData;
  const MainWindowShown shown{CurrentDay().date, AppSettings.ViewMode, GlyphOnlyView,
                              AppSettings.Animate != 0};
  if (s.window == 0 || s.described == shown) return;
  s.described = shown;
  DescribeMainWindow(s.window);
}

bool RegisterMainClass() {
  RegisterIcon(MayanIconName, PaintMayanIcon);
  WindowClass windowClass;
  windowClass.name = kClassName;
  windowClass.procedure = MAINWNDPROC;
  windowClass.icon = MayanIconName;
  windowClass.menu = &MayanMenuSpanish;
  windowClass.background = Rgb(255, 255, 255);
  return RegisterWindowClass(windowClass);
}

int CreateMainWindow() {
  const Hwnd window =
      CreateAppWindow(kClassName, "El Calendario Zentrik", kReferenceWidth, kReferenceHeight);
  if (window == 0) return 0;
  MainWindowData.window = window;
  InitStartupState();
  MainWindowData.described.reset();  // a new window: nothing described yet
  DescribeMainWindowWhenChanged();
  SetCursor(Cursor::Arrow);
  CenterWindow(window);
  ShowWindow(window);
  UpdateWindow(window);
  return 1;
}

int InitStartupState() {
  MainWindowState& s = MainWindowData;
  CurrentDate = LocalToday();
  if (s.startDate != nullptr) ParseDateArgument(s.startDate);
  SetCursor(Cursor::Wait);
  s.client = GetClientRect(s.window);
  BuildOracleText();
  LoadSettings();
  InitPrintDialogBlock();
  SetPrintJobHooks(WindowPrintJobHooks());  // the window's print jobs: its dialogs and message boxes
  s.AnimationInsetX = s.AnimationInsetY = kInsetStart;
  s.AnimationClock = GetTickCount();
  s.frameOrigin = s.AnimationClock;
  s.framesDone = 0;
  s.nextFrame = FrameTick(s, 1);
  return 1;
}

LParam MAINWNDPROC(Hwnd window, Msg message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::Paint:
      PaintMainWindow(window);
      return 1;
    case Msg::Size:
      MainWindowData.client = GetClientRect(window);
      return DefWindowProc(window, message, wParam, lParam);
    case Msg::Close:
    case Msg::EndSession:
      if (const std::string error = SaveSettings(); !error.empty()) {
        TellError("zentrik", Fill(Tr(N_("the settings were not saved: %1$s")), {error}));
        // A closing window can still ask for OK; a session that is ending
        // cannot wait for one.
        if (message == Msg::Close)
          ShowMessage(Fill(Tr(N_("The settings were not saved: %1$s")), {error}));
      }
      return DefWindowProc(window, message, wParam, lParam);
    case Msg::Destroy:
      PostQuitMessage(0);
      return 0;
    case Msg::KeyDown:
      HandleKeyDown(int(wParam));
      return 0;
    case Msg::Command:
      HandleCommand(int(wParam));
      return 0;
    case Msg::MouseMove:
      SetCursor(Cursor::Arrow);
      return 0;
    case Msg::MouseWheel:
      HandleWheel(int(LParam(wParam)));
      return 0;
    case Msg::LButtonDown:
      if (AppSettings.Animate != 0) {
        AppSettings.Animate = 0;
        RepaintMainWindow();
      } else {
        PostMessage(window, Msg::Command, CmdCalculate, 0);
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

int IdleTick() {
  MainWindowState& s = MainWindowData;
  if (ModalDepth() != 0 || s.inIdle) return 0;
  s.inIdle = true;
  ++s.idleTicks;
  WatchEditorOpening();
  bool feedBatch = true;
  if (AppSettings.Animate != 0) {
    const uint32_t now = GetTickCount();
    // Every frame due since the last tick, each with its own time: the
    // growth depends on the frame clock only, never on how often the
    // program gets to run.
    uint32_t due = 0;
    while (due < kMaxCatchUpFrames && int32_t(now - FrameTick(s, s.framesDone + due + 1)) >= 0)
      ++due;
    bool changed = false;
    if (due == kMaxCatchUpFrames) {
      // Kept from running for long (a suspended process): go on from now.
      s.frameOrigin = now;
      s.framesDone = 0;
      due = 0;
      changed = feedBatch = AnimationFrameStep(s, now);
    }
    for (uint32_t i = 0; i < due && AppSettings.Animate != 0; ++i) {
      ++s.framesDone;
      if (AnimationFrameStep(s, FrameTick(s, s.framesDone)))
        changed = true;
      else
        feedBatch = false;
    }
    s.nextFrame = FrameTick(s, s.framesDone + 1);
    if (changed) {
      InvalidateRect(s.window, AppSettings.Animate == 0);
      UpdateWindow(s.window);
    }
  }
  if (feedBatch) FeedListBatch();
  s.inIdle = false;
  return 1;
}

int IdleWaitMs() {
  const MainWindowState& s = MainWindowData;
  // An editor's launcher is watched until it has shown its status.
  const int editor = EditorOpeningPending() ? kEditorPollMs : -1;
  if (AppSettings.Animate != 0) {
    const uint32_t now = GetTickCount();
    // During the hold nothing is due before its end.
    const uint32_t wake = (s.AnimationInsetX == 0 || s.AnimationInsetY == 0) &&
                                  int32_t(s.AnimationClock - s.nextFrame) > 0
                              ? s.AnimationClock
                              : s.nextFrame;
    const int32_t wait = int32_t(wake - now);
    const int frame = wait > 0 ? int(wait) : 0;
    return editor >= 0 && editor < frame ? editor : frame;
  }
  return ListBatchPending() ? 0 : editor;
}

bool RunLoopOnce(int& exitCode) {
  Message message;
  const int wait = IdleWaitMs();
  if (!WaitMessage(message, wait)) {
    if (wait < 0) {  // nothing can arrive any more
      exitCode = 0;
      return false;
    }
    IdleTick();
    return true;
  }
  if (message.message == Msg::Quit) {
    exitCode = int(message.wParam);
    return false;
  }
  DispatchMessage(message);
  return true;
}

int RunMessageLoop() {
  int exitCode = 0;
  while (RunLoopOnce(exitCode)) {
  }
  return exitCode;
}

std::string LaterStartRequest(const char* startDate) {
  std::string request = "raise";
  if (startDate != nullptr && startDate[0] != '\0') request += std::string(" ") + startDate;
  return request;
}

void HandleLaterStart(const InstanceRequest& request) {
  const MainWindowState& s = MainWindowData;
  const std::string& line = request.line;
  if (line != "raise" && line.rfind("raise ", 0) != 0) return;
  if (s.window == 0 || !IsWindow(s.window)) return;
  if (line.size() > 6) {
    // The date as that start would have opened on it.
    CurrentDate = LocalToday();
    ParseDateArgument(line.c_str() + 6);
    BuildOracleText();
    RepaintMainWindow();
  }
  BringToFront(s.window, request.activationToken);
}

int RunDesktopProgram(const char* startDate) {
  InstanceLock lock;
  InstanceClaim claim = ClaimSingleInstance("zentrik", lock);
  if (claim == InstanceClaim::AlreadyRunning) {
    // The running window comes forward, on this start's date if it has one,
    // with this start's activation token where the window system needs one.
    std::string why;
    const LaterStart sent = SendToRunningInstance(
        lock, {LaterStartRequest(startDate), TakeActivationToken()}, &why);
    if (sent == LaterStart::Interrupted) EndBySignal(EndSessionSignal());
    // One that ended meanwhile leaves its lock free: this start is the first.
    if (sent != LaterStart::Delivered) claim = ClaimSingleInstance("zentrik", lock);
    if (claim == InstanceClaim::AlreadyRunning) {
      if (sent == LaterStart::NotAnswering) {
        ShowMessage(Tr(N_("Program is already running and does not answer.")));
        return 1;
      }
      if (sent == LaterStart::Refused) {
        ShowMessage(Fill(Tr(N_("Program is already running; nothing was sent to %1$s.")), {why}));
        return 1;
      }
      ShowMessage(Tr(N_("Program is already running.")));
      return 0;
    }
  }
  if (claim == InstanceClaim::Unavailable && !lock.refusal.empty())
    TellError("zentrik", Fill(Tr(N_("one window per display is not kept: %1$s")), {lock.refusal}));
  MainWindowData.startDate = startDate;
  if (!RegisterMainClass()) {
    ShowMessage(Tr(N_("Init App error")));
    ReleaseSingleInstance(lock);
    return 0;
  }
  int exitCode = 0;
  int listenFd = -1;
  if (CreateMainWindow() != 0) {
    listenFd = ListenForLaterStarts(lock);
    if (listenFd >= 0)
      WatchReadable(listenFd, [listenFd] {
        for (const InstanceRequest& request : TakeLaterStartRequests(listenFd))
          HandleLaterStart(request);
      });
    exitCode = RunMessageLoop();
  }
  if (listenFd >= 0) WatchReadable(listenFd, nullptr);
  StopListening(listenFd, lock);
  ReleaseSingleInstance(lock);
  return exitCode;
}
