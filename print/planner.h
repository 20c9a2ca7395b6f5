// SPDX-License-Identifier: GPL-3.0-or-later
// The weekly planners: seven day rows with the day's names, sentences, glyphs
// and note, beside ruled lines for handwriting.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// The sizes of a planner sheet's texts, cell heights in device units: on one
// sheet every day's title takes one size, every day's sentences another,
// and every note a third, at most the sentences' (the smallest each role
// needs on the sheet, never below the floor).
struct PlannerSizes {
  int16_t title, body, note;
};
// The sizes of the rows from first, weeks planners of w x h one after the
// other (a sheet's), fitted together, with their notes from the context's.
PlannerSizes FitPlannerSheet(GregorianDate first, int weeks, PaintContext& pc, int16_t w,
                             int16_t h);

// One planner for the seven rows from first, on a printer page: the heading,
// then row r holds the r-th date from first (29 February of a leap year has
// a row of its own, left empty), labelled WeekdayNames[(r + 1) mod 7], with
// its note from the context's notes. sizes: its sheet's (null: the week's
// own). Returns the date of the row after the last.
GregorianDate PlannerWeek(GregorianDate first, PaintContext& pc, int16_t x, int16_t y, int16_t w,
                          int16_t h, const PlannerSizes* sizes = nullptr);
// One day row: day's names, sentences, glyphs and note, its date labelled
// WeekdayNames[weekdayIndex] (0..6). sizes: its sheet's (null: the day's
// own). Returns 1.
int PlannerDay(const Day& day, int16_t weekdayIndex, PaintContext& pc, int16_t x, int16_t y,
               int16_t dw, int16_t dh, const PlannerSizes* sizes = nullptr);
