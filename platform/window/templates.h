// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and dialog templates: the data a backend builds menus and dialogs
// from. Resources (resources/) are constant tables of these.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Accelerators: a virtual-key code (platform/window/window.h's Key: letters are
// their capitals, F1 is 112) with these modifier bits.
enum : uint32_t { AccelControl = 1u << 16, AccelShift = 1u << 17 };

// One item of a drop-down menu. text marks its access letter with '&'.
struct MenuItem {
  const char* text;
  int id;                    // the command id sent with Msg::Command
  uint32_t accelerator = 0;  // a key that gives the same command, shown beside
                             //   the text; 0: none
};
struct MenuPopup {
  const char* text;  // "&File"
  std::span<const MenuItem> items;
};
struct MenuTemplate {
  const char* name;  // "MayanMenuSpanish"
  std::span<const MenuPopup> popups;
};

enum class Control : uint8_t {
  PushButton,
  DefPushButton,    // the default button: Enter presses it
  Edit,             // a one-line edit field
  LText,            // static label, left-aligned
  RText,            // static label, right-aligned
  CText,            // static label, centred
  ListBox,          // single selection
  AutoRadioButton,  // checked by a click; unchecks the others of its group
  Icon,             // text: the icon name (RegisterIcon)
  GroupBox,
};

// Style bits of an item.
enum : uint32_t {
  StyleBorder = 1u << 0,
  StyleTabStop = 1u << 1,
  StyleAutoHScroll = 1u << 2,
  StyleGroup = 1u << 3,      // starts a group (radio buttons, tab order)
  StyleVScroll = 1u << 4,
  StyleDisabled = 1u << 5,
  StyleMultiLine = 1u << 6,  // static text wraps
};

// Positions and sizes are dialog units: x and cx quarters, y and cy eighths
// of the dialog font's average character width and height.
struct DialogItem {
  Control kind;
  int id;            // -1: an item the procedure never addresses
  const char* text;  // label, button text, initial edit text, icon name
  int x, y, cx, cy;
  uint32_t style = 0;
  int labelFor = 0;  // static labels: the id of the control they name (what
                     //   assistive technology reads as that control's name)
};

struct DialogTemplate {
  const char* name;     // "MayanDateSelectSpanish"
  const char* caption;
  int x, y;             // dialog units from the owner's client area; dialogs that
                        //   centre themselves move at InitDialog
  int cx, cy;           // dialog units
  const char* fontFace; // "MS Sans Serif"
  int fontPoints;       // 8
  std::span<const DialogItem> items;
  bool systemMenu = true;
};

// The command of the template's item whose accelerator is key (with its
// modifier bits); 0 when none is.
int AcceleratorCommand(const MenuTemplate& menu, uint32_t key);
// The text of the label tied to control id (labelFor), '&' marks taken out;
// empty when none is.
std::string ControlLabel(const DialogTemplate& dialog, int id);

// Dialog units to pixels for a font whose average character is baseX wide
// and baseY high: x * baseX / 4 and y * baseY / 8, rounded to nearest.
struct DialogRect { int x, y, cx, cy; };
DialogRect DialogUnitsToPixels(int x, int y, int cx, int cy, int baseX, int baseY);
