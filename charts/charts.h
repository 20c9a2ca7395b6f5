// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen-moon title panel and the charts of the whole 260-day cycle.
// Each has the painter shape of draw/frame.h (the moon panel with a day in
// front) and returns 1.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// The panel of the day's moon.
int PaintMoonPage(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                  int16_t height);
int PaintTzolkinChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintKinDaysChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintWavespellChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintSolarCycleChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);
int PaintGalacticCycleChart(PaintContext& pc, int16_t x, int16_t y, int16_t width,
                            int16_t height);

// The wavespell chart's fixed glyph colours for colour printing, by
// ChartCellStyle 0..5; the settings' Print Colors do not apply to it.
extern const Color WavespellPrintColors[6];
