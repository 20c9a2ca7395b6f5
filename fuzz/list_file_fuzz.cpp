// SPDX-License-Identifier: GPL-3.0-or-later
// The list file: ReadListLine over a whole buffer, and each line's number
// and date as ParseListNumber and ParseListDate read them, against the rules
// (a line ends at a line feed; carriage returns are dropped wherever they
// stand; a line is cut to the buffer; the dates of date_rules.h). The first
// input byte picks the line buffer's size (1 to 64), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "fuzz/date_rules.h"
#include "shell/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t lineSize = 1 + data[0] % 64;
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  const int length = static_cast<int>(file.size());
  std::vector<char> line(lineSize + 8, '\x55');  // guard bytes after the buffer

  int position = 0;
  size_t model = 0;
  while (position <= length - 1 || (position == length && length == 0)) {
    // What the rules say this line holds and where the next begins.
    std::string expected;
    size_t end = file.find('\n', model);
    const bool ended = end != std::string::npos;
    if (!ended) end = file.size();
    for (size_t i = model; i < end; ++i)
      if (file[i] != '\r' && expected.size() + 1 < lineSize) expected += file[i];
    const int next = ended ? static_cast<int>(end) + 1 : length + 1;

    const int got = ReadListLine(line.data(), lineSize, file.data(), position, length);
    if (got != next) std::abort();
    // The line's bytes (NUL bytes are content too), then the terminating NUL.
    if (std::memcmp(line.data(), expected.data(), expected.size()) != 0 ||
        line[expected.size()] != '\0')
      std::abort();
    for (size_t i = lineSize; i < line.size(); ++i)
      if (line[i] != '\x55') std::abort();  // nothing written past the buffer

    // The line's number and date.
    const std::string text = line.data();
    size_t at = 0;
    const int16_t number = date_rules::ReadNumber(text, at);
    int16_t value = -1;
    if (ParseListNumber(text.c_str(), 0, value) != static_cast<int>(at) || value != number)
      std::abort();
    constexpr GregorianDate kToday = {7, 26, 1995};
    CurrentDate = kToday;
    at = 0;
    const GregorianDate date = date_rules::ReadDate(text, at, kToday);
    if (ParseListDate(text.c_str(), 0) != static_cast<int>(at) || !date_rules::Same(CurrentDate, date))
      std::abort();

    if (got <= position) std::abort();  // every call moves on
    position = got;
    model = static_cast<size_t>(got);
    if (length == 0) break;
  }
  return 0;
}
