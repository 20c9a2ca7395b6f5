// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a day: the Normal and Advanced views, the
// full-size pages, the peace symbol and the start-up animation. Each has the
// painter shape of draw/frame.h (a day in front for a picture of a day) and
// returns 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "platform/dc/gdi.h"

#include "draw/frame.h"

// A painter of one day: the painter shape with the day in front. It draws
// the day it is given with the context it is given, and nothing else.
using DayPainter = int (*)(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                           int16_t height);
// The Advanced view's seven labels beside its glyphs, as it draws them, top
// to bottom: "Castle : ...", "Wavespell : ...", "Harmonic : ...", the
// 13-moon cell's name, "Kin : <n><mark>", "Number: <tone>", "Sun: ...".
std::vector<std::string> AdvancedViewLabels(const MayanDate& record);

int PaintNormalView(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                    int16_t height);
int PaintAdvancedView(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                      int16_t height);
// The sizes the views of one sheet (a multi-day page) share, cell heights in
// device units: every view's text of one role (the two heading lines, the
// labels beside the glyphs, the sentences, the date line) takes one size on
// the sheet, the smallest any of its views needs. A measuring pass (drawing
// false) over every view of the sheet draws nothing and lowers the sizes to
// what each view needs; the drawing pass then draws every view at them.
struct ViewSheet {
  bool drawing = false;
  int16_t heading = 0, middle = 0, sentences = 0, date = 0;  // 0: nothing measured
};
// A view of a printed sheet: measured or drawn as sheet.drawing says.
using SheetDayPainter = int (*)(const Day& day, PaintContext& pc, int16_t x, int16_t y,
                                int16_t width, int16_t height, ViewSheet& sheet);
int PaintNormalViewOnSheet(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                           int16_t height, ViewSheet& sheet);
int PaintAdvancedViewOnSheet(const Day& day, PaintContext& pc, int16_t x, int16_t y,
                             int16_t width, int16_t height, ViewSheet& sheet);
int PaintFullSizeGlyphPage(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                           int16_t height);
int PaintGalacticSignaturePage(const Day& day, PaintContext& pc, int16_t x, int16_t y,
                               int16_t width, int16_t height);

int PaintPeaceSymbol(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);
// One frame of the animation: the symbol of a 320 x 320 square shrunk by the
// insets (160 empty .. 0 full), composed off-screen, copied to (0, 20).
int PaintAnimationFrame(PaintContext& pc, int16_t xInset, int16_t yInset, int16_t width,
                        int16_t height);
