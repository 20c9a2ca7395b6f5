// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/list_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "console/report.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/dc/app.h"
#include "platform/dc/page_output.h"
#include "print/page_styles.h"
#include "print/print_to_file.h"
#include "shell/app_settings.h"
#include "shell/list_batch.h"
#include "shell/paint_state.h"
#include "shell/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// A progress line on a terminal, shown once the run has taken a second and
// redrawn at most ten times a second; erased when the run ends.
class Progress {
 public:
  Progress() : enabled_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}
  void Update(const ListBatchStatus& status) {
    if (!enabled_ || status.length == 0) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    const int percent = int(int64_t(status.position) * 100 / status.length);
    std::fprintf(stderr, "\rzentrik: line %d, %d jobs, %d%%", status.counts.lines,
                 status.counts.jobs, percent);
    shown_ = true;
  }
  void Clear() {
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_, last_;
};

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunListCommand(const CommandLine& line, int& argc, char** argv,
                   const ListPrinterJob& printerJob) {
  LoadSettingsOf(line);
  const int copies = AppSettings.Copies;
  CurrentDate = LocalToday();
  BuildOracleText();

  const PageOutputOptions options = PageOutputOf(line, AppSettings.PrintPageStyle);

  bool missing = false, unusable = false;
  std::unique_ptr<PageOutput> output;
  std::string outputError;
  bool warned = false;
  ListBatchHooks hooks;
  hooks.beep = [&] { missing = true; };
  hooks.report = [&](const std::string& message) {
    unusable = true;
    std::fprintf(stderr, "zentrik: %s\n", message.c_str());
  };
  // Every job appends its pages to the one output, which is opened by the
  // first job: a list without date lines writes no file.
  const bool toFile = !line.printTo.empty();
  hooks.startPrintJob = [&](const Day& day, int16_t style) {
    if (!toFile) return printerJob ? printerJob(day, style) : false;
    if (!outputError.empty()) return false;
    if (copies < 1) {
      outputError = "nothing to print: the number of copies is " + std::to_string(copies);
      return false;
    }
    if (!FindPageRoutine(style) && !warned) {
      warned = true;
      std::fprintf(stderr, "zentrik: warning: page style %d has no page routine; its pages are blank\n",
                   style);
    }
    if (!output) {
      output = OpenPageOutput(options, outputError);
      if (!output) return false;
    }
    return PrintPagesInto(*output, {day, style, copies, ProgramPaintOptions()}, outputError);
  };
  SetListBatchHooks(hooks);
  // The hooks hold this function's locals: they go on every way out.
  struct HooksCleared {
    ~HooksCleared() { SetListBatchHooks({}); }
  } hooksCleared;

  InitOffscreenGraphics(argc, argv);
  LoadListFile(line.list);
  if (missing) {
    std::fprintf(stderr, "zentrik: no list file %s\n", line.list.c_str());
    return 1;
  }
  if (unusable) return 1;

  Progress progress;
  while (GetListBatchStatus().pending) {
    ProcessListLine();
    progress.Update(GetListBatchStatus());
    // A file output that failed once cannot hold the later pages: stop.
    if (!outputError.empty()) break;
  }
  progress.Clear();
  const ListBatchStatus status = GetListBatchStatus();
  AbandonListBatch();

  bool ok = outputError.empty() && status.counts.failures == 0;
  if (!outputError.empty()) {
    std::fprintf(stderr, "zentrik: %s\n", outputError.c_str());
    if (status.pending)
      std::fprintf(stderr, "zentrik: the rest of the list was not handled\n");
  } else if (output && !output->Finish(outputError)) {
    std::fprintf(stderr, "zentrik: %s\n", outputError.c_str());
    ok = false;
  }

  const ListBatchCounts& c = status.counts;
  // The jobs' pages were all bound for the one file: when it could not be
  // written, none of them was printed.
  const int failures = toFile && !outputError.empty() ? c.jobs : c.failures;
  std::string summary = Plural(c.lines, "line", "lines") + ": " + Plural(c.notes, "note", "notes") +
                        ", " + Plural(c.jobs, "print job", "print jobs") + ", " +
                        std::to_string(failures) + " failed";
  if (c.notesIgnored > 0)
    summary += "; " + Plural(c.notesIgnored, "note", "notes") + " beyond the first 100 not kept";
  if (ok && output) {
    const std::vector<std::string> names = output->OutputNames();
    summary += "; pages in " + names.front();
    if (names.size() > 1) summary += " to " + names.back();
  }
  std::printf("%s\n", summary.c_str());
  const int written = FinishStandardOutput("zentrik", "the summary");
  return ok && written == 0 ? 0 : 1;
}
