// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>

#include "engine/message_format.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"

// Gathers the settings, the glyph-only flag and the stored notes into values for painters and
// print jobs. ProgramPrintRequest builds on ProgramPaintOptions, and PrintCommandRequest on both,
// so a request reflects the globals at the moment of the call. The print options dialog writes its
// choice back to those settings.
bool GlyphOnlyView = false;

PlannerNote PlannerNotes[MaxPlannerNotes];
int16_t PlannerNoteCount = 0;

void AddPlannerNote(const char* text) {
  if (PlannerNoteCount >= MaxPlannerNotes) return;  // the 101st and later are ignored
  // The note takes its date from CurrentDate, so that must be set before the call.
  MakePlannerNote(PlannerNotes[PlannerNoteCount], CurrentDate.year, CurrentDate.month,
                  CurrentDate.day, text);
  ++PlannerNoteCount;
}

PaintOptions ProgramPaintOptions() {
  PaintOptions options;
  options.color = AppSettings.Color != 0;
  std::copy(std::begin(AppSettings.PrintColors), std::end(AppSettings.PrintColors),
            options.printColors);
  options.glyphOnly = GlyphOnlyView;
  // The span views PlannerNotes without copying; its length is the count now, so a note added
  // later is not in it.
  options.notes = std::span<const PlannerNote>(PlannerNotes, std::size_t(PlannerNoteCount));
  return options;
}

PrintRequest ProgramPrintRequest(const Day& day, int16_t style) {
  PrintRequest request;
  request.pages = {day, style, AppSettings.Copies, ProgramPaintOptions()};
  return request;
}

PrintRequest PrintCommandRequest() {
  // With Extended 0, a stored style of 3 is ignored and style 0 is printed.
  return ProgramPrintRequest(CurrentDay(), AppSettings.Extended != 0 ? AppSettings.PrintPageStyle : 0);
}

std::string PrintRequestSummary(const PrintRequest& request) {
  const PrintPages& pages = request.pages;
  std::string style = std::to_string(pages.style);  // a number without a page
  for (const PageStyle& row : PageStyles())
    if (row.style == pages.style) style = Tr(row.name);
  const char* colours = Tr(pages.paint.color ? "Color" : "Black and White");
  // The preview's line of what it shows: style, colour choice, copies.
  return Fill(Tr(N_("%1$s, %2$s, Copies: %3$s")), {style, colours, std::to_string(pages.copies)});
}

LParam RunPrintOptionsDialogOnSettings(Hwnd owner) {
  // Extended goes into the dialog but is not stored back.
  const PrintOptionsChoice shown{AppSettings.PrintPageStyle, AppSettings.Copies,
                                 AppSettings.Color != 0, AppSettings.Extended != 0};
  PrintOptionsChoice choice = shown;
  const LParam result = RunPrintOptionsDialog(owner, choice);
  // Print and Set store the whole choice; Cancel leaves it as shown.
  if (result != 0 || choice != shown) {
    AppSettings.PrintPageStyle = choice.style;
    AppSettings.Copies = choice.copies;
    AppSettings.Color = choice.color ? 1 : 0;
  }
  return result;
}
