// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's resources: its menu bar and its dialog templates,
// as constant tables. The icon "MayanIcon" is drawn by PaintMayanIcon
// (draw/icon.h) at whatever size is asked for.
#pragma once
#include <span>

#include "platform/window/print_preview.h"
#include "platform/window/templates.h"

// Command ids of the menu and the keyboard.
enum : int {
  CmdExit = 40002,
  CmdAbout = 40006,
  CmdKeys = 40007,  // the keys box
  CmdCalculate = 40012,
  CmdToday = 40013,  // Calculate > Today, and its key Ctrl+T
  CmdPrint = 40016,
  CmdPrintNextTwoWeeks = 40019,  // no menu item carries it
  CmdViewNormal = 40020,
  CmdViewAdvanced = 40021,
  CmdWriteText = 40022,  // the text export (File, and the Insert key)
  CmdPrintPreview = 40023,  // the pages Print would print, and a button that prints them
};

// Control ids of the dialogs.
enum : int {
  IdOk = 1,
  IdCancel = 2,
  IdSet = 3,             // print options: store the choices without printing
  IdMonth = 1003,        // date dialog; also the print options' copies field
  IdCopies = 1003,
  IdDay = 1004,
  IdYear = 1009,
  IdPageStyleList = 1015,
  IdColor = 1016,
  IdBlackAndWhite = 1017,
  IdKeyList = 1018,  // the keys box's list
};

constexpr const char* MayanIconName = "MayanIcon";

extern const MenuTemplate MayanMenuSpanish;
extern const DialogTemplate MayanDateSelectSpanish;
extern const DialogTemplate MayanAboutSpanish;
extern const DialogTemplate MayanPrintOptions;
extern const DialogTemplate MayanAbortDlgSpanish;
// The keys of the main window and what each does (F1, Help > Keys): a
// list box, IdKeyList, that its procedure fills with KeyHelpRows.
extern const DialogTemplate MayanKeys;
// The print preview's caption, buttons and page label.
extern const PreviewTexts MayanPrintPreview;
struct KeyHelpRow {
  const char* keys;    // "Ctrl+PageDown, PageUp"
  const char* effect;  // "13 days on or back (a wavespell)"
};
extern const std::span<const KeyHelpRow> KeyHelpRows;
