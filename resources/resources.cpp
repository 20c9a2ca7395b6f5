// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

namespace {

constexpr MenuItem kFile[] = {{"&Print...", CmdPrint, 'P' | AccelControl},
                              {"E&xit", CmdExit, 'Q' | AccelControl}};
constexpr MenuItem kCalculate[] = {{"&Calculate Zentrik Date...", CmdCalculate}};
constexpr MenuItem kView[] = {{"&Normal", CmdViewNormal}, {"&Advanced", CmdViewAdvanced}};
constexpr MenuItem kHelp[] = {{"&Keys...", CmdKeys, 112 /* F1 */}, {"&About...", CmdAbout}};
constexpr MenuPopup kMenuBar[] = {
    {"&File", kFile}, {"&Calculate", kCalculate}, {"&View", kView}, {"&Help", kHelp}};

constexpr uint32_t kField = StyleBorder | StyleTabStop | StyleAutoHScroll;

constexpr DialogItem kDateItems[] = {
    {Control::DefPushButton, IdOk, "OK", 97, 8, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, "Cancel", 97, 25, 50, 14, StyleTabStop},
    {Control::Edit, IdMonth, "", 43, 9, 40, 12, kField},
    {Control::Edit, IdDay, "", 43, 25, 40, 12, kField},
    {Control::Edit, IdYear, "", 43, 42, 40, 12, kField},
    {Control::RText, -1, "Month:", 9, 11, 30, 7, 0, IdMonth},
    {Control::RText, -1, "Day:", 9, 28, 30, 9, 0, IdDay},
    {Control::RText, -1, "Year:", 9, 44, 30, 7, 0, IdYear},
};

constexpr DialogItem kAboutItems[] = {
    {Control::DefPushButton, IdOk, "OK", 163, 6, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, "Cancel", 163, 23, 50, 14, StyleTabStop},
    {Control::Icon, -1, MayanIconName, 16, 10, 21, 20},
    // The column's lines stand 8 units apart, the height of a line of the
    // font, as the lines of the wrapped contact block do; its groups are
    // set apart by the same gap of 12 to 13 units.
    {Control::LText, -1, "Zentrik Calendar Viewer", 46, 9, 110, 8},
    {Control::LText, -1, "Written by the Zentrik developers", 46, 17, 110, 8},
    {Control::LText, -1, "Version 1.20", 46, 25, 110, 8},
    {Control::LText, -1, "Thanks to all who keep the count of days", 46, 45, 147, 8},
    {Control::LText, -1, "and to everyone who tried this program.", 46, 53, 147, 8},
    {Control::LText, -1,
     "Questions, corrections and ideas are welcome on the project's issue tracker. "
     "Please name the date you looked up and what the program showed.",
     46, 74, 147, 53, StyleMultiLine},
    {Control::LText, -1, "In Lak'ech (I am another yourself)", 46, 133, 147, 8},
};

constexpr DialogItem kPrintOptionsItems[] = {
    {Control::DefPushButton, IdOk, "Print", 129, 23, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, "Cancel", 129, 58, 50, 14, StyleTabStop},
    {Control::ListBox, IdPageStyleList, "", 12, 24, 102, 48,
     StyleBorder | StyleVScroll | StyleTabStop},
    {Control::LText, -1, "Print Page Style:", 12, 12, 99, 9, StyleGroup, IdPageStyleList},
    {Control::AutoRadioButton, IdColor, "Color", 11, 78, 81, 10},
    {Control::AutoRadioButton, IdBlackAndWhite, "Black and White", 11, 90, 69, 10},
    {Control::Edit, IdCopies, "", 129, 87, 49, 12, kField},
    {Control::RText, -1, "Copies:", 97, 89, 30, 11, StyleGroup, IdCopies},
    {Control::DefPushButton, IdSet, "Set", 129, 40, 50, 14, StyleTabStop},
};

constexpr DialogItem kAbortItems[] = {
    {Control::PushButton, IdCancel, "Cancel", 63, 20, 50, 14, StyleTabStop},
    {Control::CText, -1, "Hit Cancel to Stop Printing", 25, 4, 132, 9, StyleGroup},
};

// The keys box: a key column and what the key does beside it, a row each.
constexpr int kKeyRow = 11, kKeyTop = 8, kKeyRows = 11;
constexpr DialogItem Key(int row, const char* keys) {
  return {Control::LText, -1, keys, 10, kKeyTop + row * kKeyRow, 118, 8};
}
constexpr DialogItem Does(int row, const char* effect) {
  return {Control::LText, -1, effect, 132, kKeyTop + row * kKeyRow, 144, 8};
}
constexpr DialogItem kKeysItems[] = {
    {Control::DefPushButton, IdOk, "OK", 226, kKeyTop + kKeyRows * kKeyRow + 2, 50, 14,
     StyleTabStop},
    Key(0, "PageDown, PageUp"), Does(0, "Next day, day before"),
    Key(1, "Ctrl+PageDown, PageUp"), Does(1, "13 days on or back (a wavespell)"),
    Key(2, "Shift+PageDown, PageUp"), Does(2, "20 days on or back (a solar cycle)"),
    Key(3, "Ctrl+Shift+PageDown, PageUp"), Does(3, "260 days on or back (a Tzolk'in)"),
    Key(4, "Home"), Does(4, "Seal glyph only, or the whole view"),
    Key(5, "Click"), Does(5, "Calculate Zentrik Date"),
    Key(6, "Ctrl+C"), Does(6, "Copy the day's text"),
    Key(7, "Insert"), Does(7, "Write the day's text to zkYYMMDD.txt"),
    Key(8, "Ctrl+Delete, Shift+Delete"), Does(8, "Load the list file, edit it"),
    Key(9, "Ctrl+P"), Does(9, "Print"),
    Key(10, "Escape, Ctrl+Q"), Does(10, "Exit"),
};

}  // namespace

const MenuTemplate MayanMenuSpanish = {"MayanMenuSpanish", kMenuBar};

const DialogTemplate MayanDateSelectSpanish = {
    "MayanDateSelectSpanish", "Enter Gregorian Date to Convert", 0, 0, 166, 61,
    "MS Sans Serif", 8, kDateItems};

const DialogTemplate MayanAboutSpanish = {
    "MayanAboutSpanish", "About Zentrik Calendar", 0, 0, 225, 150, "MS Sans Serif", 8,
    kAboutItems};

const DialogTemplate MayanPrintOptions = {
    "MayanPrintOptions", "Zentrik Print Options", 0, 0, 191, 110, "MS Sans Serif", 8,
    kPrintOptionsItems};

const DialogTemplate MayanAbortDlgSpanish = {
    "MayanAbortDlgSpanish", "Printing Zentrik Calendar", 0, 0, 178, 38, "MS Sans Serif", 8,
    kAbortItems};

const DialogTemplate MayanKeys = {
    "MayanKeys", "Zentrik Keys", 0, 0, 286, kKeyTop + kKeyRows * kKeyRow + 2 + 14 + 7, "MS Sans Serif", 8,
    kKeysItems};
