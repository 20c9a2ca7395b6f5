// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/day_text.h"

#include <cstdio>

#include "draw/views.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"

namespace {

// Puts the current day into words twice: as lines for the clipboard, and as a name, description
// and text for a screen reader. Both read CurrentMayan and OracleLineText, so BuildOracleText must
// have run for the day first. DescribeMainWindow hands the second form to the window and sets the
// View menu's check marks.
std::string KinLine() {
  char text[32];
  std::snprintf(text, sizeof text, "Kin : %d%s", CurrentMayan.kin + 1, KinMark());
  std::string line = text;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Strips every trailing line feed and carriage return, so DayClipboardText can add exactly one
// whether or not the line brought its own.
std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// What the window shows, in the user's language (an accessible description).
const char* ViewName(int viewMode, bool glyphOnly, bool animating) {
  // The order decides: the animation outranks the view, the thirteen-moon page ignores glyphOnly,
  // and a mode other than 2 or 3 counts as Normal, as it does for the check marks in
  // DescribeMainWindow.
  if (animating) return Tr(N_("Peace symbol"));
  if (viewMode == 3) return Tr(N_("Thirteen-moon page"));
  if (viewMode == 2)
    return glyphOnly ? Tr(N_("Advanced view, seal glyph only")) : Tr(N_("Advanced view"));
  return glyphOnly ? Tr(N_("Normal view, seal glyph only")) : Tr(N_("Normal view"));
}

}  // namespace

std::string DayClipboardText() {
  std::string text;
  for (int n = LineNames; n <= LineGregorian; ++n) {
    text += WithoutLineEnd(OracleLineText(n));
    text += '\n';
    if (n == LineNames) text += KinLine() + '\n';
  }
  return text;
}

AccessibleText DayAccessibleText(int viewMode, bool glyphOnly, bool animating) {
  AccessibleText a;
  char kin[16];
  std::snprintf(kin, sizeof kin, "Kin %d", CurrentMayan.kin + 1);
  a.name = OracleLineText(LineGregorian) + ", " + kin + ", " + OracleLineText(LineNames) + ", " +
           OracleLineText(LineMoonWeekday);
  a.description = ViewName(viewMode, glyphOnly, animating);
  // The Advanced view's labels, where it shows them, before the sentences.
  if (viewMode == 2 && !glyphOnly && !animating)
    for (const std::string& label : AdvancedViewLabels(CurrentDay().record)) {
      if (!a.text.empty()) a.text += '\n';
      a.text += label;
    }
  // A line feed goes in only when text is already there, so labels and sentences join without a
  // leading or trailing one.
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    const std::string line = OracleLineText(n);
    if (line.empty()) continue;
    if (!a.text.empty()) a.text += '\n';
    a.text += line;
  }
  return a;
}

void DescribeMainWindow(Hwnd window) {
  const int view = AppSettings.ViewMode;
  CheckMenuItem(window, CmdViewNormal, view != 2 && view != 3);
  CheckMenuItem(window, CmdViewAdvanced, view == 2);
  SetAccessibleText(window, DayAccessibleText(view, GlyphOnlyView, AppSettings.Animate != 0));
}
