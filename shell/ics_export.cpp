// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ics_export.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/date_input.h"
#include "engine/day_range.h"
#include "engine/ics.h"
#include "console/report.h"
#include "platform/files/output_file.h"
#include "platform/i18n/messages.h"

namespace {

constexpr int32_t kDefaultDays = 260;            // one whole count
constexpr std::size_t kChunkBytes = 64 * 1024;  // written out whenever the text reaches it

// The moment every event was stamped: SOURCE_DATE_EPOCH when it holds a
// whole number of seconds, else now.
int64_t StampMoment() {
  // An empty variable counts as unset, so the clock is used.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    // strtoll reports overflow only through errno and never resets it, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    long long seconds = std::strtoll(epoch, &end, 10);
    // The whole text must be digits up to its end: "1700000000" is taken, while "17x", "-5" or a
    // number too large for long long falls through to the clock.
    if (errno == 0 && *end == '\0' && seconds >= 0) return seconds;
  }
  return int64_t(std::time(nullptr));
}

}  // namespace

bool ResolveIcsRange(const CommandLine& line, const GregorianDate& today, IcsRange& range,
                     std::string& error) {
  return ResolveDayRange(line.date, line.days, line.to, today, kDefaultDays, range, error, Tr);
}

bool WriteIcsCalendar(const std::string& path, const IcsRange& range, int64_t stamp,
                      std::string& error) {
  const bool toStdout = path == "-";
  OutputFile file;
  if (!toStdout && !file.Open(path, error)) return false;
  // Standard output takes the text as it comes; a file is replaced at the end.
  int streamErrno = 0;
  // Empties text even when the write failed. For a file the reason is not kept here: Commit below
  // fills error.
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
  // A chunk is flushed only after an event has carried it past 64 KiB; the extra 4096 bytes leave
  // room for that overshoot without growing the string.
  text.reserve(kChunkBytes + 4096);
  AppendIcsHeader(text);
  // Counting in day numbers lets i run across month and year ends without calendar arithmetic
  // here.
  const int32_t firstNumber = CivilDayNumber(range.first);
  bool ok = true;
  for (int32_t i = 0; i < range.count && ok; ++i) {
    AppendIcsEvent(text, CivilDate(firstNumber + i), moment);
    if (text.size() >= kChunkBytes) ok = flush(text);
  }
  // The footer follows only when every earlier chunk was written; a count of 0 still gives a
  // header and a footer.
  if (ok) {
    AppendIcsFooter(text);
    ok = flush(text);
  }

  if (!toStdout) return file.Commit(error);
  // A short calendar may sit wholly in stdio's buffer, so a full disk can show up first at this
  // flush.
  if (ok && std::fflush(stdout) != 0) streamErrno = errno;
  // The stream's own error flag is checked too; when no errno was recorded, the message falls back
  // to EIO.
  if (!ok || streamErrno != 0 || std::ferror(stdout)) {
    error = Fill(Tr(N_("cannot write to standard output: %1$s")),
                 {std::strerror(streamErrno != 0 ? streamErrno : EIO)});
    return false;
  }
  return true;
}

int RunIcsExport(const CommandLine& line) {
  IcsRange range;
  std::string error;
  if (!ResolveIcsRange(line, LocalToday(), range, error)) {
    TellError("zentrik", "--ics: " + error);
    return 2;
  }
  if (!WriteIcsCalendar(line.ics, range, StampMoment(), error)) {
    TellError("zentrik", error);
    return 1;
  }
  return 0;
}
