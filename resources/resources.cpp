// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

namespace {

// The text export's item: the Insert key's command, for a keyboard whose
// Insert key is taken (a screen reader's modifier key).
constexpr MenuItem kFile[] = {{"&Print...", CmdPrint, 'P' | AccelControl},
                              {"&Write Day's Text", CmdWriteText, 45 /* Insert */},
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

// The keys box: a list of the keys, a row each (a list reads to assistive
// technology row by row, and takes the focus).
constexpr KeyHelpRow kKeyRows[] = {
    {"PageDown, PageUp", "Next day, day before"},
    {"Ctrl+PageDown, PageUp", "13 days on or back (a wavespell)"},
    {"Shift+PageDown, PageUp", "20 days on or back (a solar cycle)"},
    {"Ctrl+Shift+PageDown, PageUp", "260 days on or back (a Tzolk'in)"},
    {"Home", "Seal glyph only, or the whole view"},
    {"Click", "Calculate Zentrik Date"},
    {"Ctrl+C", "Copy the day's text"},
    {"Insert", "Write the day's text to zkYYMMDD.txt"},
    {"Ctrl+Delete, Shift+Delete", "Load the list file, edit it"},
    {"Ctrl+P", "Print"},
    {"Escape, Ctrl+Q", "Exit"},
};
constexpr DialogItem kKeysItems[] = {
    {Control::LText, -1, "&Keys and what they do:", 7, 6, 200, 8, 0, IdKeyList},
    {Control::ListBox, IdKeyList, "", 7, 16, 272, 96, StyleBorder | StyleVScroll | StyleTabStop},
    {Control::DefPushButton, IdOk, "OK", 229, 117, 50, 14, StyleTabStop},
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

const std::span<const KeyHelpRow> KeyHelpRows = kKeyRows;

const DialogTemplate MayanKeys = {
    "MayanKeys", "Zentrik Keys", 0, 0, 286, 138, "MS Sans Serif", 8, kKeysItems};
