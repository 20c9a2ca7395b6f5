// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file batch: loading the list, and handling one line per idle tick.
#include "shell/list_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "engine/charset.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/files/profile.h"
#include "platform/i18n/messages.h"
#include "shell/app_settings.h"
#include "shell/list_file.h"
#include "shell/paint_state.h"
#include "shell/settings.h"

namespace {

// The batch: the list as read, the next line's offset, and the line itself.
// Offsets are 32-bit; the list is at most MaxListFileBytes, so the position
// after the last line (length + 1) cannot overflow.
static_assert(MaxListFileBytes < 0x7FFFFFFF);
struct ListBatch {
  std::string buffer;
  int32_t ListLength = 0;    // 0: no batch pending
  int32_t ListPosition = 0;  // [0, ListLength + 1]
  char ListLine[ListLineSize] = {};
  bool inJob = false;        // a job this batch started is running
  ListBatchCounts counts;
  ListBatchHooks hooks;
};
ListBatch Batch;

constexpr const char* kCannotOpen = N_("cannot open the list file %1$s: %2$s");

std::string MiB(std::size_t bytes) { return Fill(Tr(N_("%1$s MiB")), {std::to_string(bytes >> 20)}); }

// Closes a descriptor on every way out.
struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

}  // namespace

void SetListBatchHooks(ListBatchHooks hooks) { Batch.hooks = std::move(hooks); }

ListBatchStatus GetListBatchStatus() {
  ListBatchStatus status;
  status.pending = Batch.ListLength > 0;
  status.length = Batch.ListLength;
  status.position = status.pending ? Batch.ListPosition : 0;
  status.counts = Batch.counts;
  return status;
}

std::string ListFilePath() {
  std::string settings = SettingsFilePath();
  if (settings.empty()) return {};
  return settings.substr(0, settings.rfind('/') + 1) + "zentrik.lst";
}

ListFileRead ReadListFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  error.clear();
  if (path.empty()) return ListFileRead::Missing;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ListFileRead::Missing;
    error = Fill(Tr(kCannotOpen), {path, std::strerror(errno)});
    return ListFileRead::CannotOpen;
  }
  FileCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = Fill(Tr(kCannotOpen), {path, std::strerror(errno)});
    return ListFileRead::CannotOpen;
  }
  if (!S_ISREG(st.st_mode)) {
    error = Fill(Tr(N_("the list file %1$s is not a regular file")), {path});
    return ListFileRead::CannotOpen;
  }
  const std::string tooLong = Fill(Tr(N_("the list file %1$s is longer than %2$s; it was not read")),
                                   {path, MiB(MaxListFileBytes)});
  if (std::uintmax_t(st.st_size) > MaxListFileBytes) {
    error = tooLong;
    return ListFileRead::Failed;
  }
  try {
    bytes.reserve(std::size_t(st.st_size));
    // Read to the end rather than trusting the size: the file may be growing.
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = Fill(Tr(N_("cannot read the list file %1$s: %2$s")), {path, std::strerror(errno)});
        bytes.clear();
        return ListFileRead::Failed;
      }
      if (got == 0) break;
      if (bytes.size() + std::size_t(got) > MaxListFileBytes) {
        error = tooLong;
        bytes.clear();
        return ListFileRead::Failed;
      }
      bytes.append(chunk, std::size_t(got));
    }
    // A list saved as UTF-8 by today's editors reads as its characters; any
    // other list is the program's single-byte text as it stands.
    if (IsValidUtf8(bytes)) {
      bytes = Utf8ToCp1252(bytes);
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      bytes.erase(0, 3);
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    error = Fill(Tr(N_("not enough memory to read the list file %1$s")), {path});
    return ListFileRead::Failed;
  }
  return ListFileRead::Ok;
}

namespace {

// The lines of a list that print a date: those that are not empty and not
// notes.
int CountDateLines(const std::string& list) {
  const int length = int(list.size());
  char line[ListLineSize];
  int dates = 0;
  for (int position = 0; position < length;) {
    position = ReadListLine(line, sizeof line, list.data(), position, length);
    if (line[0] != '\0' && line[0] != '+') ++dates;
  }
  return dates;
}

}  // namespace

void AbandonListBatch() {
  std::string().swap(Batch.buffer);  // the memory goes back now
  Batch.ListLength = 0;
  Batch.ListPosition = 0;
}

int LoadListFile() { return LoadListFile(ListFilePath()); }

int LoadListFile(const std::string& path) {
  PlannerNoteCount = 0;  // forgotten even when the file turns out to be missing
  std::string bytes, error;
  const ListFileRead read = ReadListFile(path, bytes, error);
  if (read == ListFileRead::Missing) {
    if (Batch.hooks.beep) Batch.hooks.beep();
    return 1;
  }
  if (read == ListFileRead::CannotOpen) {
    if (Batch.hooks.report) Batch.hooks.report(error);
    return 1;
  }
  AbandonListBatch();
  Batch.counts = {};
  if (read == ListFileRead::Failed) {
    if (Batch.hooks.report) Batch.hooks.report(error);
    return 0;
  }
  Batch.buffer = std::move(bytes);
  Batch.counts.dates = CountDateLines(Batch.buffer);
  Batch.ListLength = int32_t(Batch.buffer.size());
  Batch.ListPosition = 0;
  return 1;
}

int ProcessListLine() {
  if (Batch.ListLength == 0 || Batch.inJob) return 1;
  if (Batch.ListPosition < Batch.ListLength) {
    Batch.ListPosition = ReadListLine(Batch.ListLine, sizeof Batch.ListLine, Batch.buffer.data(),
                                      Batch.ListPosition, Batch.ListLength);
    ++Batch.counts.lines;
    const char first = Batch.ListLine[0];
    if (first == '+') {
      const int p = ParseListDate(Batch.ListLine, 1);
      ++Batch.counts.notes;
      if (PlannerNoteCount >= MaxPlannerNotes) ++Batch.counts.notesIgnored;
      AddPlannerNote(Batch.ListLine + p);
    } else if (first != '\0') {
      ParseListDate(Batch.ListLine, first == '=' ? 1 : 0);
      BuildOracleText();
      ++Batch.counts.jobs;
      bool ok = false;
      if (Batch.hooks.startPrintJob) {
        // The hook is copied: a job may replace the hooks while it runs.
        const auto job = Batch.hooks.startPrintJob;
        struct InJob {
          InJob() { Batch.inJob = true; }
          ~InJob() { Batch.inJob = false; }
        } inJob;
        ok = job(CurrentDay(), AppSettings.PrintPageStyle);
      }
      if (ok) {
        ++Batch.counts.printed;
      } else if (Batch.hooks.jobCancelled && Batch.hooks.jobCancelled()) {
        // Its user said no to this job: the rest are not asked for.
        Batch.counts.cancelled = true;
        AbandonListBatch();
        // Copied, as the job's hook is: the message's loop runs meanwhile.
        if (const auto tell = Batch.hooks.cancelled) tell(Batch.counts);
        return 1;
      } else {
        ++Batch.counts.failures;
      }
    }
  }
  if (Batch.ListPosition >= Batch.ListLength) AbandonListBatch();
  return 1;
}
