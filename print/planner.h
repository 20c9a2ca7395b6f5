// SPDX-License-Identifier: GPL-3.0-or-later
// The weekly planners: seven day rows with the day's names, sentences, glyphs
// and note, beside ruled lines for handwriting.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// One planner for the seven rows from first, on a printer page: the heading,
// then row r holds the r-th date from first (29 February of a leap year has
// a row of its own, left empty), labelled WeekdayNames[(r + 1) mod 7], with
// its note from the context's notes. Returns the date of the row after the
// last.
GregorianDate PlannerWeek(GregorianDate first, PaintContext& pc, int16_t x, int16_t y, int16_t w,
                          int16_t h);
// One day row: day's names, sentences, glyphs and note, its date labelled
// WeekdayNames[weekdayIndex] (0..6). title: the row's title as its week's
// set fitted it; null fits the title alone. Returns 1.
int PlannerDay(const Day& day, int16_t weekdayIndex, PaintContext& pc, int16_t x, int16_t y,
               int16_t dw, int16_t dh, const FittedLine* title = nullptr);
