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
// a row of its own, left empty), labelled WeekdayNames[(r + 1) mod 7].
// Returns the date of the row after the last. Reads no date, record or text
// of the program's.
GregorianDate PlannerWeekOf(GregorianDate first, Dc& dc, int16_t x, int16_t y, int16_t w,
                            int16_t h);
// The heading "Semana del ..." of the week that starts on first. Returns 1.
int PlannerHeaderOf(const GregorianDate& first, Dc& dc, int16_t x, int16_t y, int16_t w,
                    int16_t rowHeight);
// One day row: day's names, sentences, glyphs and note, its date labelled
// WeekdayNames[weekdayIndex] (0..6). title: the row's title as its week's
// set fitted it; null fits the title alone. Returns 1.
int PlannerDayOf(const Day& day, int16_t weekdayIndex, Dc& dc, int16_t x, int16_t y, int16_t dw,
                 int16_t dh, const FittedLine* title = nullptr);

// The row label PlannerDay uses: an index into WeekdayNames, 0..6.
extern int16_t PlannerWeekdayIndex;

// The planner of the seven rows from CurrentDate; leaves CurrentDate on the
// row after the last and the program's day as it was at the start. Returns 1.
int PlannerWeek(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t w, int16_t h);
// The heading of the program's day and its row (PlannerWeekdayIndex).
int PlannerHeader(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t w, int16_t rowHeight);
int PlannerDay(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t dw, int16_t dh);
