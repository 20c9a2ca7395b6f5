// SPDX-License-Identifier: GPL-3.0-or-later
// The list file: batch print lines and planner notes (engine/planner_notes.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/planner_notes.h"

// ListLine holds a line of at most 49 characters and its NUL, as a note does.
constexpr std::size_t ListLineSize = PlannerNoteTextSize;

// Copies from position up to the next line feed (or length) into destination,
// leaving out carriage returns, cut to size - 1 bytes, NUL-terminated. Returns
// the position after the line feed, or length + 1 when the buffer ended first.
int ReadListLine(char* destination, std::size_t size, const char* buffer, int position,
                 int length);
// The list file's number and date reading: the console argument's rules.
int ParseListNumber(const char* text, int position, int16_t& value);
int ParseListDate(const char* text, int position);
