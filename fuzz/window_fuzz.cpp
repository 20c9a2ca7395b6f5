// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the headless backends, driven by a sequence of user
// actions decoded from the input: keys, the wheel, clicks, menu commands, dialog
// answers (with odd field texts), timer ticks, resizes, the list file in
// every state it can be found in, print outcomes (success and every
// failure) and the session's end. After each step the program must be
// sound: the loop settles (no hang), the main window is enabled whenever no
// modal dialog is up and no job is left open, the date and the view are in
// their ranges, every drawing object made in the step was deleted, every
// failed print job was told, and after the session's end the settings file
// reads back whole with the values the program held (or is the old file,
// when its write was made to fail).
//
// Each input starts the program afresh in the same temporary folders (the
// settings' and list file's folder, and the current folder that takes the
// text export). An input is at most kMaxActions actions; a printing job is
// stopped after kMaxPagesPerJob pages, as a user would, so a run is short.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "draw/views.h"
#include "engine/oracle.h"
#include "engine/planner_notes.h"
#include "engine/program_day.h"
#include "platform/dc/recording.h"
#include "platform/files/file_faults.h"
#include "platform/files/profile.h"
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

namespace fs = std::filesystem;

namespace {

constexpr int kMaxActions = 48;
constexpr int kMaxPagesPerJob = 3;
constexpr int kMaxTurns = 20000;  // loop turns for the program to settle
constexpr size_t kMaxListBytes = 400;

std::string g_root;  // the process's temporary folder
int g_startDir = -1;  // the folder the fuzzer was started in, where its files go

// Defined below: removes the temporary folder.
void RemoveAll(const std::string& path);

// Why the program is unsound; stops the run with the input kept (written
// relative to the folder the fuzzer was started in) and the temporary
// folder removed.
[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "window_fuzz: %s\n", what.c_str());
  if (g_startDir >= 0 && ::fchdir(g_startDir) != 0) std::perror("window_fuzz: fchdir");
  if (!g_root.empty()) RemoveAll(g_root);
  std::abort();
}

std::string ReadAll(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = bool(in);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RemoveAll(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// Odd and ordinary texts a user types into a number field.
const char* const kFieldTexts[] = {
    "",      "0",     "1",     "2",    "7",      "12",    "13",    "26",     "28",
    "29",    "31",    "32",    "95",   "99",     "100",   "1899",  "1995",   "2999",
    "3000",  "32767", "32768", "40000", "65535", "65536", "-1",    "abc",    " 7",
    "7 ",    "1e3",   "0x10",  "99999999999999999999", "\xe9\xe9", "3 copies",
};

const char* const kStartDates[] = {
    "7/26/1995", "1/1/1995", "2/28/1995", "12/31/2999", "12/31/32767", "1/1/100",
    "0/0/0",     "2/31/1995", "-5/-5/-5", "13/40/99",  "1/1/1",       "x",
};

const char* const kPrinterEntries[] = {
    "Office,CUPS,ipp://printhost/printers/Office", "", "Nowhere,CUPS,ipp://x", "Office",
    "Second, CUPS, ipp://printhost/printers/Second,extra",
};

class WindowRun {
 public:
  explicit WindowRun(FuzzedDataProvider& data) : data_(data) {}

  void Run() {
    PrepareFiles();
    printers_.destinations = {"Office", "Second"};
    PickPrinter();
    printers_.onNewFrame = [this](int page) { OnNewFrame(page); };
    for (const char* name : {"MayanDateSelectSpanish", "MayanAboutSpanish", "MayanPrintOptions"})
      for (int i = 0; i < kMaxActions * 4; ++i)
        hw_.ScriptDialog(name, [this](HeadlessDialog& d) { Answer(d); });
    for (int i = 0; i < kMaxActions * 4; ++i)
      hw_.ScriptPreview([this](HeadlessPreview& p) { AnswerPreview(p); });

    MainWindowData.startDate = data_.PickValueInArray(kStartDates);
    if (!RegisterMainClass() || CreateMainWindow() != 1) Fault("the main window did not start");
    main_ = MainWindowData.window;
    viewMode_ = AppSettings.ViewMode;
    Check("start-up");
    Settle("start-up");

    for (int i = 0; i < kMaxActions && data_.remaining_bytes() > 0 && !ended_; ++i) Step();
    if (!ended_) EndSession(0);
    Finish();
  }

 private:
  // The settings file and the list file as the user left them.
  void PrepareFiles() {
    const std::string dir = g_root + "/config/zentrik";
    RemoveAll(g_root + "/config");
    fs::create_directories(dir);
    settingsPath_ = dir + "/zentrik.ini";
    switch (data_.ConsumeIntegralInRange(0, 3)) {
      case 0: break;  // no settings file
      case 1: {       // the settings a user might have
        std::string text = "[Viewing]\nPaintSelect=";
        text += data_.PickValueInArray({"1", "2", "3", "0", "-7", "32767", "abc", "99999"});
        text += "\nAnimate=" + std::string(data_.ConsumeBool() ? "1" : "0");
        text += "\n[Printing]\nPrintFormat=";
        text += data_.PickValueInArray({"0", "1", "2", "5", "8", "12", "100", "101", "-1", "13"});
        text += "\nCopies=";
        text += data_.PickValueInArray({"1", "2", "0", "-3", "999", "1000", "x"});
        text += "\nColor=" + std::string(data_.ConsumeBool() ? "1" : "0");
        text += "\n[Options]\nExtended=" + std::string(data_.ConsumeBool() ? "1" : "0") + "\n";
        WriteFile(settingsPath_, text);
        break;
      }
      case 2: WriteFile(settingsPath_, data_.ConsumeRandomLengthString(300)); break;
      case 3: fs::create_directories(settingsPath_); break;  // not a regular file
    }
    listPath_ = ListFilePath();
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // The printers a print request meets.
  void PickPrinter() {
    printers_.defaultEntry = data_.PickValueInArray(kPrinterEntries);
    printers_.dialogChoice = data_.ConsumeBool() ? "Second" : "";
    printers_.failStartDoc = 0;
    printers_.failNewFrameAt = 0;
    printers_.failEndDoc = 0;
    switch (data_.ConsumeIntegralInRange(0, 4)) {
      case 0: break;
      case 1: printers_.failStartDoc = data_.PickValueInArray({-1, -2, -5}); break;
      case 2: printers_.failNewFrameAt = data_.ConsumeIntegralInRange(1, kMaxPagesPerJob); break;
      case 3: printers_.failEndDoc = -1; break;
      case 4: break;
    }
  }

  // The list file in one of the states the user may leave it in.
  void PrepareListFile() {
    RemoveAll(listPath_);
    switch (data_.ConsumeIntegralInRange(0, 4)) {
      case 0: break;  // missing
      case 1: WriteFile(listPath_, data_.ConsumeRandomLengthString(kMaxListBytes)); break;
      case 2: fs::create_directories(listPath_); break;
      case 3:
        if (::mkfifo(listPath_.c_str(), 0600) != 0) Fault("mkfifo failed");
        break;
      case 4: {  // longer than the program reads: a sparse file
        const int fd = ::open(listPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::ftruncate(fd, off_t(MaxListFileBytes) + 1) != 0) Fault("ftruncate failed");
        ::close(fd);
        break;
      }
    }
  }

  // One page of a job has ended: the user may stop the job there, with any
  // of the abort dialog's commands, or the session may end.
  void OnNewFrame(int page) {
    if (AbortDialogWindow() == 0) Fault("a page was printed with no abort dialog");
    if (IsWindowEnabled(main_)) Fault("the main window is enabled while a job prints");
    if (page >= kMaxPagesPerJob) {
      PostMessage(AbortDialogWindow(), Msg::Command, IdCancel, 0);
      cancelled_ = true;
      return;
    }
    switch (data_.ConsumeIntegralInRange(0, 5)) {
      case 1: case 2:
        PostMessage(AbortDialogWindow(), Msg::Command,
                    data_.PickValueInArray<int>({IdCancel, IdOk, 2, 0, 40002}), 0);
        cancelled_ = true;
        break;
      case 3:
        ::raise(SIGTERM);
        terminated_ = true;
        break;
      default: break;
    }
  }

  // A modal dialog is up: it is answered by the input.
  void Answer(HeadlessDialog& d) {
    if (IsWindowEnabled(main_)) Fault("the main window is enabled under " + d.Name());
    // Time passes and the nested loop turns: no idle work may run.
    const int ticks = MainWindowData.idleTicks;
    for (int i = data_.ConsumeIntegralInRange(0, 3); i > 0; --i) {
      hw_.clock += data_.ConsumeIntegralInRange(0u, 6000u);
      IdleTick();
      PumpPendingMessages();
    }
    if (MainWindowData.idleTicks != ticks) Fault("idle work ran under " + d.Name());
    if (data_.ConsumeIntegralInRange(0, 15) == 0) {
      ::raise(SIGTERM);  // the session ends while the dialog is up
      terminated_ = true;
      PumpPendingMessages();
      return;
    }
    const std::string name = d.Name();
    if (name == "MayanDateSelectSpanish") {
      for (int id : {IdMonth, IdDay, IdYear})
        if (data_.ConsumeBool())
          d.Type(id, data_.ConsumeBool() ? std::string(data_.PickValueInArray(kFieldTexts))
                                         : data_.ConsumeRandomLengthString(8));
    } else if (name == "MayanPrintOptions") {
      if (data_.ConsumeBool()) d.Select(IdPageStyleList, data_.ConsumeIntegralInRange(-1, 13));
      if (data_.ConsumeBool()) d.Press(data_.ConsumeBool() ? IdColor : IdBlackAndWhite);
      if (data_.ConsumeBool())
        d.Type(IdCopies, data_.ConsumeBool() ? std::string(data_.PickValueInArray(kFieldTexts))
                                             : data_.ConsumeRandomLengthString(8));
    }
    // A button, another control's command, or OK then Cancel at once.
    const int id = data_.PickValueInArray<int>({IdOk, IdCancel, IdOk, IdCancel, IdSet, 1015, 1016, 7});
    for (int press : {id, data_.ConsumeBool() ? int(IdOk) : int(IdCancel)}) {
      if (d.Ended()) break;
      const size_t boxes = hw_.messageBoxes.size();
      d.Press(press);
      // The print options refuse OK only for a count of copies no job
      // makes, and say so; the field keeps it until the user mends it.
      if (name == "MayanPrintOptions" && (press == IdOk || press == IdSet) && !d.Ended() &&
          (hw_.messageBoxes.size() != boxes + 1 || hw_.messageBoxes.back() != kTooManyCopies))
        Fault("the print options stayed open without saying why");
    }
    // As a user who read that: Cancel.
    if (!d.Ended() && name == "MayanPrintOptions") d.Press(IdCancel);
  }

  // The print preview: pages turned, looked at, the options run, then
  // Print, Close or Escape (or the session's end while it is open).
  void AnswerPreview(HeadlessPreview& p) {
    if (IsWindowEnabled(main_)) Fault("the main window is enabled under the print preview");
    for (int i = data_.ConsumeIntegralInRange(0, 4); i > 0 && !p.Ended(); --i) {
      switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0:
          p.PressKey(data_.PickValueInArray({KeyPageDown, KeyPageUp, KeyHome, KeyEnd, KeyC}));
          break;
        case 1:
          if (p.Pages().count > 0) p.Draw(p.Page());
          break;
        case 2:
          p.Options();  // answered by the print options' scripts
          break;
        default:
          if (data_.ConsumeIntegralInRange(0, 7) == 0) {
            ::raise(SIGTERM);
            terminated_ = true;
            PumpPendingMessages();
            p.Close();
            return;
          }
          break;
      }
      const int count = p.Pages().count;
      if (p.Page() < 0 || (count > 0 ? p.Page() >= count : p.Page() != 0))
        Fault("the preview shows page " + std::to_string(p.Page()) + " of " + std::to_string(count));
    }
    if (p.Ended()) return;
    switch (data_.ConsumeIntegralInRange(0, 2)) {
      case 0: p.Print(); break;
      case 1: p.Close(); break;
      default: p.PressKey(KeyEscape); break;
    }
  }

  void Step() {
    GdiAudit audit;
    const size_t boxes = hw_.messageBoxes.size();
    const size_t jobs = printers_.jobs.size();
    const size_t events = printers_.events.size();
    cancelled_ = false;
    const int action = data_.ConsumeIntegralInRange(0, 11);
    std::string what;
    switch (action) {
      case 0: {
        const Key key = data_.PickValueInArray({KeyPageDown, KeyPageUp, KeyHome, KeyInsert, KeyEnd,
                                                KeyPageDown, KeyPageUp, KeyLeft, KeyRight, KeyT});
        const bool control = data_.ConsumeBool(), shift = data_.ConsumeBool();
        if (data_.ConsumeIntegralInRange(0, 3) == 0) {
          const int notches = data_.ConsumeIntegralInRange(-3, 3);
          hw_.Wheel(notches, control, shift);
          what = "wheel " + std::to_string(notches);
          break;
        }
        hw_.PressKey(key, control, shift);
        what = "key " + std::to_string(key);
        break;
      }
      case 1: {
        const int id = data_.PickValueInArray<int>({CmdAbout, CmdCalculate, CmdPrint, CmdPrintPreview,
                                               CmdPrintNextTwoWeeks, CmdViewNormal,
                                               CmdViewAdvanced, CmdToday, 40099, 0});
        if (id == CmdViewNormal) viewMode_ = 1;
        if (id == CmdViewAdvanced) viewMode_ = 2;
        PostMessage(main_, Msg::Command, WParam(id), 0);
        what = "command " + std::to_string(id);
        break;
      }
      case 2:
        hw_.Click(data_.ConsumeIntegralInRange(0, 400), data_.ConsumeIntegralInRange(0, 400));
        what = "click";
        break;
      case 3:
        hw_.clock += data_.ConsumeIntegral<uint16_t>();
        for (int i = data_.ConsumeIntegralInRange(1, 4); i > 0 && !ended_; --i)
          if (IdleWaitMs() >= 0 || hw_.Pending()) Turn("tick");
        what = "tick";
        break;
      case 4:
        hw_.Resize(data_.PickValueInArray({0, 1, 2, 320, 641, 2000, 32767}),
                   data_.PickValueInArray({0, 1, 3, 361, 777, 2000, 32767}));
        what = "resize";
        break;
      case 5:
        PickPrinter();
        what = "printers";
        break;
      case 6:  // Ctrl+Delete on the list file as it stands
        PrepareListFile();
        hw_.PressKey(KeyDelete, true, false);
        what = "list file";
        break;
      case 7:  // Shift+Delete: the list file in the editor
        PrepareListFile();
        hw_.PressKey(KeyDelete, false, true);
        what = "edit list file";
        break;
      case 8:
        what = "settle";
        break;
      case 9: case 10: case 11:
        if (data_.ConsumeIntegralInRange(0, 3) != 0) {
          hw_.PressKey(data_.PickValueInArray({KeyPageDown, KeyPageUp}), true, true);
          what = "whole count";
          break;
        }
        EndSession(data_.ConsumeIntegralInRange(1, 5));
        return;
    }
    if (!ended_) Settle(what);
    if (ended_) return;
    Check(what);
    if (!audit.Faults().empty()) Fault(what + ": drawing objects left: " + audit.Faults()[0]);
    // Every failed job and every printer that could not be opened was told.
    size_t failures = 0;
    for (size_t j = jobs; j < printers_.jobs.size(); ++j)
      if (!printers_.jobs[j]->printed && !cancelled_) ++failures;
    for (size_t e = events; e < printers_.events.size(); ++e)
      if (printers_.events[e] == "DIALOG" && printers_.dialogChoice.empty()) ++failures;
    if (hw_.messageBoxes.size() - boxes < (failures > 0 ? 1u : 0u))
      Fault(what + ": a print job failed and nothing was said");
    // A list's print dialog cancelled ends the list: no dialog after it.
    if (action == 6 && printers_.dialogChoice.empty()) {
      size_t dialogs = 0;
      for (size_t e = events; e < printers_.events.size(); ++e)
        if (printers_.events[e] == "DIALOG") ++dialogs;
      if (dialogs > 1) Fault(what + ": the list went on after its print dialog was cancelled");
      if (dialogs == 1 && GetListBatchStatus().pending) Fault(what + ": a cancelled list is left pending");
    }
    for (size_t b = boxes; b < hw_.messageBoxes.size(); ++b)
      if (hw_.messageBoxCaptions[b] != "Zoroz Idizuzivur") Fault("a message with another caption");
  }

  // The session ends in one of its ways; kind 0 is a plain close.
  void EndSession(int kind) {
    before_ = ReadAll(settingsPath_, beforeExisted_);
    std::unique_ptr<FileFaultPlan> faults;
    if (data_.ConsumeIntegralInRange(0, 3) == 0) {
      const FileCall call = data_.PickValueInArray(
          {FileCall::Open, FileCall::Write, FileCall::Fsync, FileCall::Link, FileCall::Rename});
      const int error = data_.PickValueInArray({ENOSPC, EIO, EACCES, FileFault::kShort});
      faults = std::make_unique<FileFaultPlan>(std::vector<FileFault>{{call, 0, error}});
    }
    switch (kind) {
      case 0: case 1: hw_.Close(); break;
      case 2: hw_.PressKey(KeyEscape); break;
      case 3: PostMessage(main_, Msg::Command, CmdExit, 0); break;
      case 4: SendMessage(main_, Msg::EndSession, 1, 0); break;
      case 5: ::raise(SIGTERM); break;
    }
    Settle("the session's end");
    faulted_ = faults != nullptr && faults->Hits() > 0;
    if (!ended_ && IsWindow(main_)) {
      // The session's end had no effect (Escape sent while disabled): close.
      faults.reset();
      hw_.Close();
      Settle("close");
    }
    if (!ended_) Fault("the session ended and the program did not");
  }

  // One turn of the loop.
  void Turn(const std::string& what) {
    int exitCode = 0;
    if (!RunLoopOnce(exitCode)) {
      ended_ = true;
      if (exitCode != 0) Fault(what + ": exit code " + std::to_string(exitCode));
    }
  }

  // Turns of the loop until it waits for input with nothing to do, or ends.
  void Settle(const std::string& what) {
    for (int i = 0; i < kMaxTurns && !ended_; ++i) {
      if (IdleWaitMs() < 0 && !hw_.Pending()) return;
      Turn(what);
    }
    if (!ended_) Fault(what + ": the loop never settled");
  }

  void Check(const std::string& what) {
    if (ended_) return;
    if (!IsWindow(main_)) Fault(what + ": the window went and the loop goes on");
    if (ModalDepth() != 0) Fault(what + ": a modal dialog is left open");
    if (!IsWindowEnabled(main_)) Fault(what + ": the main window is left disabled");
    if (AbortDialogWindow() != 0 || hw_.FindDialog("MayanAbortDlgSpanish") != nullptr)
      Fault(what + ": the abort dialog is left");
    if (printers_.openContexts != 0) Fault(what + ": a printer context is left open");
    if (!hw_.unanswered.empty()) Fault(what + ": a dialog was left unanswered: " + hw_.unanswered[0]);
    if (hw_.cursor != Cursor::Arrow) Fault(what + ": the wait cursor is left");
    const GregorianDate& d = CurrentDate;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1)
      Fault(what + ": the date is out of range: " + std::to_string(d.month) + "/" +
            std::to_string(d.day) + "/" + std::to_string(d.year));
    if (AppSettings.ViewMode != viewMode_) Fault(what + ": the view changed by itself");
  }

  // After the session's end: the settings file is whole and holds what the
  // program held, or is the old file when its write failed.
  void Finish() {
    if (IsWindow(main_)) Fault("the window outlived the loop");
    if (printers_.openContexts != 0) Fault("a printer context outlived the program");
    bool exists = false;
    const std::string after = ReadAll(settingsPath_, exists);
    if (fs::is_directory(settingsPath_)) return;  // refused as no regular file
    // A failed write leaves the old file; a write that got round its
    // failure (another way to a whole file) leaves the new one.
    if (faulted_ && exists == beforeExisted_ && after == before_) return;
    if (!exists) Fault("no settings file after the session's end");
    // What the session's end saved; a count of copies the file does not
    // hold is written as the next start reads it.
    Settings held = AppSettings;
    held.Copies = int16_t(std::clamp(int(held.Copies), kMinCopies, kMaxCopies));
    const std::vector<std::string> warnings = LoadSettings(settingsPath_);
    if (!warnings.empty()) Fault("the saved settings read back with a warning: " + warnings[0]);
    if (AppSettings.ViewMode != held.ViewMode || AppSettings.PrintPageStyle != held.PrintPageStyle ||
        AppSettings.Copies != held.Copies || AppSettings.Color != held.Color)
      Fault("the settings file does not hold what the program held");
  }

  FuzzedDataProvider& data_;
  ScopedHeadlessWindows windows_;
  HeadlessWindowBackend& hw_ = windows_.backend;
  ScopedHeadlessPrinters printerScope_;
  HeadlessPrinterService& printers_ = printerScope_.service;
  Hwnd main_ = 0;
  int16_t viewMode_ = 1;
  bool ended_ = false;
  bool cancelled_ = false;    // the user stopped a job in this step
  bool terminated_ = false;   // SIGTERM was raised
  bool faulted_ = false;      // the settings write was made to fail
  std::string settingsPath_, listPath_;
  std::string before_;
  bool beforeExisted_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                     "/zentrik-window-fuzz-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) Fault("no temporary folder");
  g_root = root;
  fs::create_directories(g_root + "/work");
  fs::create_directories(g_root + "/runtime");
  ::setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (g_root + "/runtime").c_str(), 1);
  ::setenv("DISPLAY", ":fuzz", 1);
  ::setenv("VISUAL", "true", 1);
  g_startDir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::atexit([] { RemoveAll(g_root); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // A fresh program: the state a start finds.
  AppSettings = Settings{};
  MainWindowData = MainWindowState{};
  GlyphOnlyView = false;
  PlannerNoteCount = 0;
  AbandonListBatch();
  TakeEndSessionSignal(EndSessionSignalFd());
  // The text export goes to the current folder: the temporary one while
  // the program runs.
  if (::chdir((g_root + "/work").c_str()) != 0) Fault("cannot enter the temporary folder");
  FuzzedDataProvider data(bytes, size);
  WindowRun(data).Run();
  AbandonListBatch();
  if (::fchdir(g_startDir) != 0) Fault("cannot return to the starting folder");
  return 0;
}
