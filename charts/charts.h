// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen-moon title panel and the charts of the whole 260-day cycle.
// Each has the painter shape of draw/frame.h and returns 1.
#pragma once
#include <cstdint>

#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// The panel of the day's moon; PaintMoonPage draws CurrentDay()'s.
int PaintMoonPageOf(const Day& day, Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                    int16_t height);
int PaintMoonPage(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintTzolkinChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintKinDaysChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintWavespellChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                        int16_t height);
int PaintSolarCycleChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                         int16_t height);
int PaintGalacticCycleChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                            int16_t height);

// The wavespell chart's fixed glyph colours for colour printing, by
// ChartCellStyle 0..5; the settings' Print Colors do not apply to it.
extern const Color WavespellPrintColors[6];
