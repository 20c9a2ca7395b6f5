// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a day: the Normal and Advanced views, the
// full-size pages, the peace symbol and the start-up animation. Each has the
// painter shape of draw/frame.h and returns 1.
#pragma once
#include <cstdint>

#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// Set by the Home key: the window shows the seal glyph alone.
extern bool GlyphOnlyView;

// A painter of one day: the painter shape with the day in front. Each
// painter of a date picture below has a ...Of version that draws the day it
// is given and reads no date, record or text of the program's; the painter
// of the plain shape draws CurrentDay().
using DayPainter = int (*)(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y,
                           int16_t width, int16_t height);
int PaintNormalViewOf(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                      int16_t height);
int PaintAdvancedViewOf(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y,
                        int16_t width, int16_t height);
int PaintFullSizeGlyphPageOf(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y,
                             int16_t width, int16_t height);
int PaintGalacticSignaturePageOf(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y,
                                 int16_t width, int16_t height);

int PaintNormalView(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintAdvancedView(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintFullSizeGlyphPage(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                           int16_t height);
int PaintGalacticSignaturePage(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                               int16_t height);
int PaintPeaceSymbol(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
// One frame of the animation: the symbol of a 320 x 320 square shrunk by the
// insets (160 empty .. 0 full), composed off-screen, copied to (0, 20).
int PaintAnimationFrame(Dc& dc, int forPrinter, int16_t xInset, int16_t yInset, int16_t width,
                        int16_t height);
