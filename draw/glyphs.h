// SPDX-License-Identifier: GPL-3.0-or-later
// Tone glyphs (Maya bars and dots, a 10000 x 3600 box) and seal glyphs (a
// framed coloured square with a picture, a 10000 x 10000 box). The Draw
// wrappers map the box onto a device rectangle and restore the mapping.
#pragma once
#include <cstdint>

#include "platform/dc/gdi.h"

// Tone index 0..12 into the device rectangle. Returns 1.
int DrawToneGlyph(Dc& dc, int16_t x, int16_t y, int16_t width, int16_t height, int tone);
// Seal index 0..19 (others: the frame only) filled with colour. Returns 1.
int DrawSealGlyph(Dc& dc, int16_t x, int16_t y, int16_t width, int16_t height, int seal,
                  Color colour);
// The side of a seal glyph's box whose ink fills a square of side ink:
// the frame is stroked on the box's edge, half its pen outside the box.
int16_t SealBoxWithin(int16_t ink);

// The painters inside the mapped boxes.
int PaintToneGlyph(Dc& dc, int tone);
int PaintSealGlyph(Dc& dc, int seal, Color colour);
int DrawLine(Dc& dc, int x1, int y1, int x2, int y2);
int DrawDot(Dc& dc, int x, int y);
int DrawProfileFigure(Dc& dc, int x, int y, int extended);
