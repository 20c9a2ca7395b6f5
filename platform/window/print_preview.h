// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview: a modal window over the main window that shows the
// pages a print job would print, one at a time, each drawn by the caller
// into a page context as the job draws it on paper, with a button that
// prints them. Forwarded to the window backend (window_backend.h): the Qt
// one draws each page with the cairo backend at the pages' resolution and
// shows it scaled to the window; the headless one lets a test look at the
// pages and press the buttons.
#pragma once
#include <functional>
#include <string>

#include "platform/dc/gdi.h"
#include "platform/window/window.h"

// The pages a preview shows: count sheets of sheetWidth x sheetHeight
// device units at dpi device units per inch, each drawn inside its
// printable area (areaLeft, areaTop, areaWidth x areaHeight on the sheet;
// the rest of the sheet stays blank, as the margin of paper does).
struct PreviewPages {
  int count = 0;  // 0: nothing would be printed (the preview says so)
  int sheetWidth = 0, sheetHeight = 0;
  int areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
  int dpi = 300;
  // What the pages are, in words, shown and read with every page
  // ("Normal, in colour, 1 copy"); the caller's own words, translated.
  std::string summary;
  // Draws page index (0 .. count - 1) into dc, a fresh context on the
  // printable area: device (0, 0) its top-left corner, DeviceWidth and
  // DeviceHeight its size, a thin black pen and a white brush selected.
  std::function<void(int index, Dc& dc)> draw;
};

// The preview's texts as the program's catalog holds them (untranslated;
// the backend shows them translated, as it does a dialog's). pageOf takes
// the page's number and the count ("Page %d of %d").
struct PreviewTexts {
  const char* caption = "";
  const char* print = "";
  const char* options = "";
  const char* close = "";
  const char* pageOf = "";
  const char* nothing = "";  // shown when count is 0
};

struct PreviewRequest {
  PreviewTexts texts;
  // The pages shown now: asked when the preview opens and again after the
  // options ran, so it always shows what the Print button would print.
  std::function<PreviewPages()> pages;
  // The print options, run modally over owner (the main window) from the
  // preview's Options button; empty: the preview has no such button.
  // Returns 1 when they ask to print at once (the preview then ends as its
  // Print button ends it), 0 otherwise.
  std::function<LParam(Hwnd owner)> options;
};

enum : LParam {
  PreviewClosed = 0,  // Escape, the Close button or the window's close box
  PreviewPrint = 1,   // the Print button (or the options' Print)
};

// Runs the preview modally over owner, its first page shown; PageDown and
// PageUp turn the pages, Home and End go to the first and last, Escape
// closes. Returns PreviewPrint or PreviewClosed, -1 when it cannot be shown
// (the session has ended).
LParam RunPrintPreview(Hwnd owner, const PreviewRequest& request);

// The page a preview shows after key on page of count pages (0-based):
// PageDown the next, PageUp the one before, End the last, Home the first;
// it stays within the pages. Any other key leaves it.
int PreviewPageAfter(Key key, int page, int count);
// The page's label: pageOf translated, with the page's number (1-based) and
// the count; texts.nothing translated when count is 0.
std::string PreviewPageLabel(const PreviewTexts& texts, int page, int count);
