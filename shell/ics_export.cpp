#include "shell/ics_export.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/date_input.h"
#include "engine/ics.h"
#include "platform/output_file.h"

namespace {

constexpr int32_t kDefaultDays = 260;            // one whole count
constexpr std::size_t kChunkBytes = 64 * 1024;  // written out whenever the text reaches it

std::string DateText(const GregorianDate& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

// A typed date read by the rules of every date argument, from today.
GregorianDate ReadDate(const std::string& text, const GregorianDate& today) {
  return ReadTypedDate(text.c_str(), 0, today).date;
}

bool CheckDay(const GregorianDate& date, const char* what, std::string& error) {
  if (date.year < IcsFirstYear || date.year > IcsLastYear) {
    error = std::string(what) + " " + DateText(date) + ": the year must be from " +
            std::to_string(IcsFirstYear) + " to " + std::to_string(IcsLastYear);
    return false;
  }
  if (!IsIcsDay(date)) {
    error = std::string(what) + " " + DateText(date) + " is not a day of the calendar (" +
            std::to_string(CivilMonthLength(date.year, date.month)) + " days in that month)";
    return false;
  }
  return true;
}

// The moment every event was stamped: SOURCE_DATE_EPOCH when it holds a
// whole number of seconds, else now.
int64_t StampMoment() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    errno = 0;
    long long seconds = std::strtoll(epoch, &end, 10);
    if (errno == 0 && *end == '\0' && seconds >= 0) return seconds;
  }
  return int64_t(std::time(nullptr));
}

}  // namespace

bool ResolveIcsRange(const CommandLine& line, const GregorianDate& today, IcsRange& range,
                     std::string& error) {
  const GregorianDate first = line.date ? ReadDate(*line.date, today) : today;
  if (!CheckDay(first, "the first day", error)) return false;
  const int32_t firstNumber = CivilDayNumber(first);
  // Every event ends on the next day, which must be a day too.
  const int32_t lastPossible = CivilDayNumber({12, 30, IcsLastYear});
  int64_t count = kDefaultDays;
  if (line.to) {
    const GregorianDate last = ReadDate(*line.to, today);
    if (!CheckDay(last, "--to", error)) return false;
    const int32_t lastNumber = CivilDayNumber(last);
    if (lastNumber < firstNumber) {
      error = "--to " + DateText(last) + " is before the first day " + DateText(first);
      return false;
    }
    count = int64_t(lastNumber) - firstNumber + 1;
  } else if (line.days) {
    count = *line.days;
  }
  if (count < 1) {
    error = "--days: expected a number of days, 1 or more";
    return false;
  }
  if (firstNumber + count - 1 > lastPossible) {
    error = "the range runs past 12/30/" + std::to_string(IcsLastYear) +
            ", the last day that can be exported";
    return false;
  }
  range.first = first;
  range.count = int32_t(count);
  return true;
}

bool WriteIcsCalendar(const std::string& path, const IcsRange& range, int64_t stamp,
                      std::string& error) {
  const bool toStdout = path == "-";
  OutputFile file;
  if (!toStdout && !file.Open(path, error)) return false;
  // Standard output takes the text as it comes; a file is replaced at the end.
  int streamErrno = 0;
  auto flush = [&](std::string& text) {
    bool ok = true;
    if (!toStdout) {
      ok = file.Write(text);
    } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      streamErrno = errno;
      ok = false;
    }
    text.clear();
    return ok;
  };

  const IcsStamp moment = IcsStampOf(stamp);
  std::string text;
  text.reserve(kChunkBytes + 4096);
  AppendIcsHeader(text);
  const int32_t firstNumber = CivilDayNumber(range.first);
  bool ok = true;
  for (int32_t i = 0; i < range.count && ok; ++i) {
    AppendIcsEvent(text, CivilDate(firstNumber + i), moment);
    if (text.size() >= kChunkBytes) ok = flush(text);
  }
  if (ok) {
    AppendIcsFooter(text);
    ok = flush(text);
  }

  if (!toStdout) return file.Commit(error);
  if (ok && std::fflush(stdout) != 0) streamErrno = errno;
  if (!ok || streamErrno != 0 || std::ferror(stdout)) {
    error = std::string("cannot write to standard output: ") +
            std::strerror(streamErrno != 0 ? streamErrno : EIO);
    return false;
  }
  return true;
}

int RunIcsExport(const CommandLine& line) {
  IcsRange range;
  std::string error;
  if (!ResolveIcsRange(line, LocalToday(), range, error)) {
    std::fprintf(stderr, "zentrik: --ics: %s\n", error.c_str());
    return 2;
  }
  if (!WriteIcsCalendar(line.ics, range, StampMoment(), error)) {
    std::fprintf(stderr, "zentrik: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
