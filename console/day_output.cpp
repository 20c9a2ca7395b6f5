// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/day_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/report.h"
#include "engine/date_input.h"
#include "engine/day_fields.h"
#include "engine/day_range.h"
#include "engine/ics.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"

namespace {

// Turns one day or a range of days into text on standard output. RunDayOutput settles the template
// and the range before anything is written, then passes the days in order to a DayWriter, which
// gathers their text in one buffer. A false from Write or Flush stops the run and becomes exit
// status 1.
constexpr std::size_t kChunkBytes = 64 * 1024;  // written out whenever the text reaches it

// Composes each day and hands its text to standard output a chunk at a time.
class DayWriter {
 public:
  DayWriter(const ConsoleOptions& options, const DayTemplate& format)
      : json_(options.mode == ConsoleOptions::Mode::Json),
        format_(format),
        utf8_(json_ || ConsoleWantsUtf8()) {
    // The size is checked only after a day is appended, so the extra 4096 bytes give the day that
    // crosses the limit room without a reallocation.
    text_.reserve(kChunkBytes + 4096);
  }
  // False once standard output has refused a chunk.
  bool Write(const GregorianDate& date) {
    if (json_) {
      json_writer_.Append(text_, date);
    } else {
      ComposeDay(date, day_);
      AppendDayTemplate(text_, format_, day_, utf8_);
      text_ += '\n';
    }
    // Text short of a full chunk stays in the buffer, so the caller must call Flush after the last
    // day.
    return text_.size() < kChunkBytes || Flush();
  }
  bool Flush() {
    // An empty buffer counts as success, 0 of 0 bytes; refused text is dropped, not kept for
    // another try.
    const bool ok = std::fwrite(text_.data(), 1, text_.size(), stdout) == text_.size();
    text_.clear();
    return ok;
  }

 private:
  bool json_;
  // Held by reference, so the template must outlive the writer.
  const DayTemplate& format_;
  bool utf8_;
  DayJsonWriter json_writer_;
  DayFacts day_;
  std::string text_;
};

}  // namespace

int RunDayOutput(const ConsoleOptions& options, const char* program) {
  const char* what = options.mode == ConsoleOptions::Mode::Json ? "--json" : "--format";
  DayTemplate format;
  std::string error;
  if (options.mode == ConsoleOptions::Mode::Format &&
      !ReadDayTemplate(options.format, format, error, Tr)) {
    TellUsageError(program, "--format: " + error);
    return 2;
  }
  const GregorianDate today = LocalToday();
  DayWriter writer(options, format);
  // Cleared so that an older error is not reported as the write's; if it is still 0 on failure,
  // EIO stands in.
  errno = 0;
  bool ok = true;
  if (!options.Range()) {
    // One day, read exactly as the report reads its date.
    CurrentDate = today;
    if (options.date) ParseDateArgument(options.date->c_str());
    ok = writer.Write(CurrentDate);
  } else {
    DayRange range;
    if (!ResolveDayRange(options.date, options.days, options.to, today, 1, range, error, Tr)) {
      TellError(program, std::string(what) + ": " + error);
      return 2;
    }
    const int32_t first = CivilDayNumber(range.first);
    for (int32_t i = 0; i < range.count && ok; ++i) ok = writer.Write(CivilDate(first + i));
  }
  if (ok) ok = writer.Flush();
  if (!ok) {
    TellError(program, Fill(Tr(N_("cannot write the days: %1$s")),
                            {std::strerror(errno ? errno : EIO)}));
    return 1;
  }
  return FinishStandardOutput(program, N_("cannot write the days: %1$s"));
}
