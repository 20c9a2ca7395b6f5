// SPDX-License-Identifier: GPL-3.0-or-later
// The list file's line reading and date parsing.
#include "shell/list_file.h"

#include "engine/date_input.h"
#include "engine/program_day.h"

int ReadListLine(char* destination, std::size_t size, const char* buffer, int position,
                 int length) {
  std::size_t stored = 0;
  while (position < length) {
    const char c = buffer[position++];
    if (c == '\n') {
      if (size > 0) destination[stored] = '\0';
      return position;
    }
    // Carriage returns are ignored wherever they stand; bytes beyond what the
    // destination holds are read and dropped, so a long line is cut.
    if (c != '\r' && stored + 1 < size) destination[stored++] = c;
  }
  if (size > 0) destination[stored] = '\0';
  return length + 1;
}

int ParseListNumber(const char* text, int position, int16_t& value) {
  return ReadDecimal(text, position, value);
}

int ParseListDate(const char* text, int position) { return ParseDate(text, position); }
