// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/resources.h"

#include "platform/i18n/messages.h"

namespace {

// The text export's item: the Insert key's command, for a keyboard whose
// Insert key is taken (a screen reader's modifier key).
constexpr MenuItem kFile[] = {{N_("&Print..."), CmdPrint, 'P' | AccelControl},
                              {N_("Print Pre&view..."), CmdPrintPreview},
                              {N_("&Write Day's Text"), CmdWriteText, 45 /* Insert */},
                              {N_("E&xit"), CmdExit, 'Q' | AccelControl}};
// Today's key is the one the desktops' calendars give it.
constexpr MenuItem kCalculate[] = {{N_("&Calculate Zentrik Date..."), CmdCalculate},
                                   {N_("&Today"), CmdToday, 'T' | AccelControl}};
// Lays out the menus, the dialogs, the keys list and the preview's texts as data, with no code
// that acts on them. The arrays in the unnamed namespace hold the items, and the templates at the
// end tie each array to a name, a caption and a size for the rest of the program. An item is bound
// to its handling by its command or control id alone. Texts marked with N_ stay as written here
// and are translated where they are used.
constexpr MenuItem kView[] = {{N_("&Normal"), CmdViewNormal}, {N_("&Advanced"), CmdViewAdvanced}};
constexpr MenuItem kHelp[] = {{N_("&Keys..."), CmdKeys, 112 /* F1 */}, {N_("&About..."), CmdAbout}};
// The letters marked with & differ within each popup and along the bar (F, C, V, H), so each picks
// one entry; a new item needs a letter its neighbours do not use.
constexpr MenuPopup kMenuBar[] = {
    {N_("&File"), kFile}, {N_("&Calculate"), kCalculate}, {N_("&View"), kView}, {N_("&Help"), kHelp}};

// The style the entry fields of the date dialog and the print options share.
constexpr uint32_t kField = StyleBorder | StyleTabStop | StyleAutoHScroll;

// A label has the id -1, as nothing addresses it, and ends with the id of the field it belongs to:
// "Month:" carries IdMonth.
constexpr DialogItem kDateItems[] = {
    {Control::DefPushButton, IdOk, N_("OK"), 97, 8, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, N_("Cancel"), 97, 25, 50, 14, StyleTabStop},
    {Control::Edit, IdMonth, "", 43, 9, 40, 12, kField},
    {Control::Edit, IdDay, "", 43, 25, 40, 12, kField},
    {Control::Edit, IdYear, "", 43, 42, 40, 12, kField},
    {Control::RText, -1, N_("Month:"), 9, 11, 30, 7, 0, IdMonth},
    {Control::RText, -1, N_("Day:"), 9, 28, 30, 9, 0, IdDay},
    {Control::RText, -1, N_("Year:"), 9, 44, 30, 7, 0, IdYear},
};

// The upper lines are 110 wide because the buttons start at 163: 46 + 110 = 156 stays clear of
// them. The lower button ends at 23 + 14 = 37, so the lines from 45 down can be 147 wide. The gaps
// between groups: 25 + 8 = 33 to 45 is 12, and 53 + 8 = 61 to 74 is 13.
constexpr DialogItem kAboutItems[] = {
    {Control::DefPushButton, IdOk, N_("OK"), 163, 6, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, N_("Cancel"), 163, 23, 50, 14, StyleTabStop},
    {Control::Icon, -1, MayanIconName, 16, 10, 21, 20},
    // The column's lines stand 8 units apart, the height of a line of the
    // font, as the lines of the wrapped contact block do; its groups are
    // set apart by the same gap of 12 to 13 units.
    {Control::LText, -1, N_("Zentrik Calendar Viewer"), 46, 9, 110, 8},
    {Control::LText, -1, N_("Written by the Zentrik developers"), 46, 17, 110, 8},
    {Control::LText, -1, N_("Version 1.20"), 46, 25, 110, 8},
    {Control::LText, -1, N_("Thanks to all who keep the count of days"), 46, 45, 147, 8},
    {Control::LText, -1, N_("and to everyone who tried this program."), 46, 53, 147, 8},
    {Control::LText, -1,
     N_("Questions, corrections and ideas are welcome on the project's issue tracker. "
        "Please name the date you looked up and what the program showed."),
     46, 74, 147, 53, StyleMultiLine},
    {Control::LText, -1, N_("In Lak'ech (I am another yourself)"), 46, 133, 147, 8},
};

// IdCopies has the same value as the date dialog's IdMonth, 1003; that works because the two
// fields stand in different dialogs.
constexpr DialogItem kPrintOptionsItems[] = {
    {Control::DefPushButton, IdOk, N_("Print"), 129, 23, 50, 14, StyleTabStop},
    {Control::PushButton, IdCancel, N_("Cancel"), 129, 58, 50, 14, StyleTabStop},
    {Control::ListBox, IdPageStyleList, "", 12, 24, 102, 48,
     StyleBorder | StyleVScroll | StyleTabStop},
    {Control::LText, -1, N_("Print Page Style:"), 12, 12, 99, 9, StyleGroup, IdPageStyleList},
    {Control::AutoRadioButton, IdColor, N_("Color"), 11, 78, 81, 10},
    {Control::AutoRadioButton, IdBlackAndWhite, N_("Black and White"), 11, 90, 69, 10},
    {Control::Edit, IdCopies, "", 129, 87, 49, 12, kField},
    {Control::RText, -1, N_("Copies:"), 97, 89, 30, 11, StyleGroup, IdCopies},
    {Control::DefPushButton, IdSet, N_("Set"), 129, 40, 50, 14, StyleTabStop},
};

constexpr DialogItem kAbortItems[] = {
    {Control::PushButton, IdCancel, N_("Cancel"), 63, 20, 50, 14, StyleTabStop},
    {Control::CText, -1, N_("Hit Cancel to Stop Printing"), 25, 4, 132, 9, StyleGroup},
};

// The keys box: a list of the keys, a row each (a list reads to assistive
// technology row by row, and takes the focus).
constexpr KeyHelpRow kKeyRows[] = {
    {N_("PageDown, PageUp"), N_("Next day, day before")},
    {N_("Ctrl+PageDown, PageUp"), N_("13 days on or back (a wavespell)")},
    {N_("Shift+PageDown, PageUp"), N_("20 days on or back (a solar cycle)")},
    {N_("Ctrl+Shift+PageDown, PageUp"), N_("260 days on or back (a Tzolk'in)")},
    {N_("Right, Left"), N_("As PageDown, PageUp, with Ctrl and Shift too")},
    {N_("Mouse wheel down, up"), N_("As PageDown, PageUp, with Ctrl and Shift too")},
    {N_("Home"), N_("Seal glyph only, or the whole view")},
    {N_("Click"), N_("Calculate Zentrik Date")},
    {N_("Ctrl+T"), N_("Today's date")},
    {N_("Ctrl+C"), N_("Copy the day's text")},
    {N_("Insert"), N_("Write the day's text to zkYYMMDD.txt")},
    {N_("Ctrl+Delete, Shift+Delete"), N_("Load the list file, edit it")},
    {N_("Ctrl+P"), N_("Print")},
    {N_("Escape, Ctrl+Q"), N_("Exit")},
};
// The list starts empty, and its rows come from KeyHelpRows. List and button both end at 279 (7 +
// 272 and 229 + 50), which leaves the left margin's 7 units on the right of the 286 wide box.
constexpr DialogItem kKeysItems[] = {
    {Control::LText, -1, N_("&Keys and what they do:"), 7, 6, 200, 8, 0, IdKeyList},
    {Control::ListBox, IdKeyList, "", 7, 16, 272, 122, StyleBorder | StyleVScroll | StyleTabStop},
    {Control::DefPushButton, IdOk, N_("OK"), 229, 143, 50, 14, StyleTabStop},
};

}  // namespace

// A const object at namespace scope is private to its source file unless declared extern first;
// the declarations in resources.h do that for the templates here, so a new one needs its line
// there too.
const MenuTemplate MayanMenuSpanish = {"MayanMenuSpanish", kMenuBar};

const DialogTemplate MayanDateSelectSpanish = {
    "MayanDateSelectSpanish", N_("Enter Gregorian Date to Convert"), 0, 0, 166, 61,
    "MS Sans Serif", 8, kDateItems};

const DialogTemplate MayanAboutSpanish = {
    "MayanAboutSpanish", N_("About Zentrik Calendar"), 0, 0, 225, 150, "MS Sans Serif", 8,
    kAboutItems};

const DialogTemplate MayanPrintOptions = {
    "MayanPrintOptions", N_("Zentrik Print Options"), 0, 0, 191, 110, "MS Sans Serif", 8,
    kPrintOptionsItems};

const DialogTemplate MayanAbortDlgSpanish = {
    "MayanAbortDlgSpanish", N_("Printing Zentrik Calendar"), 0, 0, 178, 38, "MS Sans Serif", 8,
    kAbortItems};

// A view of kKeyRows, not a copy: its length follows the table, so a new key needs only a new row
// there.
const std::span<const KeyHelpRow> KeyHelpRows = kKeyRows;

const DialogTemplate MayanKeys = {
    "MayanKeys", N_("Zentrik Keys"), 0, 0, 286, 164, "MS Sans Serif", 8, kKeysItems};

// The page label takes two numbers in printf form, and a translation has to keep both.
const PreviewTexts MayanPrintPreview = {
    N_("Print Preview"), N_("&Print"), N_("&Options..."), N_("&Close"),
    N_("Page %d of %d"), N_("Nothing to print"),
};
