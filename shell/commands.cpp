// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/commands.h"

#include "draw/views.h"
#include "engine/date_input.h"
#include "engine/mayan_date.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"
#include "print/print_job.h"
#include "print/print_preview.h"
#include "resources/resources.h"
#include "shell/day_text.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "shell/text_export.h"
#include "shell/window_batch.h"

// Turns key presses, wheel notches and menu ids into changes of CurrentDate, GlyphOnlyView or
// AppSettings, then has the main window show the result. A date change takes three steps in order:
// CurrentDate is set, BuildOracleText remakes the text from it, and RepaintMainWindow describes
// the window and paints it at once. Repainting before the rebuild would show the old day's text.
// The dialog procedures at the end serve the boxes that HandleCommand opens.
void RepaintMainWindow() {
  DescribeMainWindowWhenChanged();
  InvalidateRect(MainWindowData.window, true);
  UpdateWindow(MainWindowData.window);
}

// The month is settled first because it indexes the length table, which then limits the day:
// 2/30/95 becomes 2/28/1995, and 0/0/0 becomes 1/1/1900. After the clamps each value fits in
// int16_t, so the casts lose nothing.
GregorianDate ClampDialogDate(unsigned month, unsigned day, unsigned year) {
  if (month > 12) month = 12;
  if (month < 1) month = 1;
  const unsigned length = MonthLengthTable[month - 1];
  if (day > length) day = length;
  if (day < 1) day = 1;
  if (year < 100) year += 1900;
  if (year > 2999) year = 2999;
  return {int16_t(month), int16_t(day), int16_t(year)};
}

void RunPrintPreviewCommand(Hwnd window) {
  PreviewRequest request;
  request.texts = MayanPrintPreview;
  // The pages come from a function rather than a finished request, so each call builds them anew
  // and picks up a choice just made in the options dialog. The print job below likewise builds its
  // own request after the preview returns.
  request.pages = [] {
    const PrintRequest printed = PrintCommandRequest();
    return PreviewOfRequest(printed, PrintRequestSummary(printed));
  };
  // With Extended on, the print options change what the preview shows.
  if (AppSettings.Extended != 0) request.options = RunPrintOptionsDialogOnSettings;
  if (RunPrintPreview(window, request) == PreviewPrint) StartPrintJob(PrintCommandRequest());
}

// At most one loop runs: with -13 the first ends at once and the second steps back 13 times. 0
// steps nowhere but still rebuilds and repaints.
void StepShownDate(int days) {
  for (int i = 0; i < days; ++i) StepDateForward();
  for (int i = 0; i > days; --i) StepDateBack();
  BuildOracleText();
  RepaintMainWindow();
}

void HandleWheel(int notches) {
  const int count = StepCount(IsKeyDown(KeyControl), IsKeyDown(KeyShift));
  StepShownDate(WheelDays(notches, count));
}

int HandleKeyDown(int key) {
  const bool control = IsKeyDown(KeyControl), shift = IsKeyDown(KeyShift);
  const int count = StepCount(control, shift);
  switch (key) {
    case KeyEscape:
      // Posted, not called, so the exit runs from the message queue after this key is finished;
      // CmdExit then posts Msg::Close in turn.
      PostMessage(MainWindowData.window, Msg::Command, CmdExit, 0);
      break;
    case KeyPageUp:
    case KeyLeft:
      StepShownDate(-count);
      break;
    case KeyPageDown:
    case KeyRight:
      StepShownDate(count);
      break;
    case KeyHome:
      GlyphOnlyView = !GlyphOnlyView;
      BuildOracleText();
      RepaintMainWindow();
      break;
    case KeyInsert:  // with Ctrl or Shift; Insert alone is File > Write Day's Text's key
      HandleCommand(CmdWriteText);
      break;
    case KeyDelete:
      // The count tells which modifier is held: 13 is Ctrl alone, 20 is Shift alone. Delete by
      // itself (1) or with both (260) does nothing.
      if (count == 13) LoadListFileKey();
      if (count == 20) EditListFileKey();
      break;
    case KeyC:
      if (control) SetClipboardText(DayClipboardText());
      break;
    default:
      break;
  }
  return 1;
}

void HandleCommand(int id) {
  const Hwnd window = MainWindowData.window;
  switch (id) {
    case CmdExit:
      PostMessage(window, Msg::Close, 0, 0);
      break;
    case CmdAbout:
      DialogBox(MayanAboutSpanish, window, ABOUTDLGPROC);
      break;
    case CmdKeys:
      DialogBox(MayanKeys, window, KEYSDLGPROC);
      break;
    case CmdWriteText:
      // A file that cannot be written gets the same beep as a missing list file.
      if (WriteTextExport() == 0) MessageBeep();
      break;
    case CmdCalculate:
      // OK returns 1 with CurrentDate already replaced by the dialog; Cancel returns 0 with it
      // untouched, so nothing is rebuilt.
      if (DialogBox(MayanDateSelectSpanish, window, MAYANDLGPROC) == 1) {
        BuildOracleText();
        RepaintMainWindow();
      }
      break;
    case CmdToday:
      CurrentDate = LocalToday();
      BuildOracleText();
      RepaintMainWindow();
      break;
    case CmdPrint:
      // With Extended on, the options dialog chooses first; its Print prints.
      if (AppSettings.Extended == 0 || RunPrintOptionsDialogOnSettings(window) != 0)
        StartPrintJob(PrintCommandRequest());
      break;
    case CmdPrintPreview:
      RunPrintPreviewCommand(window);
      break;
    case CmdPrintNextTwoWeeks:
      StartPrintJob(ProgramPrintRequest(CurrentDay(), 2));
      break;
    case CmdViewNormal:
      AppSettings.ViewMode = 1;
      RepaintMainWindow();
      break;
    case CmdViewAdvanced:
      AppSettings.ViewMode = 2;
      RepaintMainWindow();
      break;
    default:
      break;
  }
}

LParam MAYANDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam) {
  if (message == Msg::InitDialog) {
    CenterWindow(dialog);
    SetDlgItemInt(dialog, IdMonth, unsigned(uint16_t(CurrentDate.month)));
    SetDlgItemInt(dialog, IdDay, unsigned(uint16_t(CurrentDate.day)));
    SetDlgItemInt(dialog, IdYear, unsigned(uint16_t(CurrentDate.year)));
    // The month takes the focus with its text selected, so typing replaces it; the 0 returned
    // below keeps the dialog manager from moving that focus.
    SetFocus(GetDlgItem(dialog, IdMonth));
    EditSetSel(dialog, IdMonth, 0, 32767);
    return 0;
  }
  if (message != Msg::Command) return 0;
  if (wParam == IdOk) {
    const unsigned month = GetDlgItemInt(dialog, IdMonth, nullptr);
    const unsigned day = GetDlgItemInt(dialog, IdDay, nullptr);
    const unsigned year = GetDlgItemInt(dialog, IdYear, nullptr);
    CurrentDate = ClampDialogDate(month, day, year);
    EndDialog(dialog, 1);
    return 1;
  }
  if (wParam == IdCancel) {
    EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

std::string KeyHelpLine(const KeyHelpRow& row) {
  return std::string(Tr(row.keys)) + ": " + Tr(row.effect);
}

LParam KEYSDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam) {
  // Whatever is not the setup message goes to the About box's handler, so OK and Cancel close both
  // boxes in the same way.
  if (message != Msg::InitDialog) return ABOUTDLGPROC(dialog, message, wParam, lParam);
  CenterWindow(dialog);
  for (const KeyHelpRow& row : KeyHelpRows) ListBoxAddString(dialog, IdKeyList, KeyHelpLine(row));
  ListBoxSetCurSel(dialog, IdKeyList, 0);
  SetFocus(GetDlgItem(dialog, IdKeyList));
  return 0;
}

LParam ABOUTDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam) {
  if (message == Msg::InitDialog) {
    CenterWindow(dialog);
    return 1;
  }
  if (message == Msg::Command && (wParam == IdOk || wParam == IdCancel)) {
    EndDialog(dialog, wParam == IdOk ? 1 : 0);
    return 1;
  }
  return 0;
}
