// The weekly planners: seven day rows with the day's names, sentences, glyphs
// and note, beside ruled lines for handwriting.
#pragma once
#include <cstdint>

#include "platform/gdi.h"

// The row's index into WeekdayNames: (r + 1) mod 7 for row r of the week
// being drawn, set by PlannerWeek before each PlannerDay.
extern int16_t PlannerWeekdayIndex;

// One planner for the seven dates from CurrentDate; leaves CurrentDate seven
// rows later. Returns 1.
int PlannerWeek(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t w, int16_t h);
int PlannerHeader(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t w, int16_t rowHeight);
int PlannerDay(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t dw, int16_t dh);
