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
#include "platform/i18n/messages.h"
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
    const std::string line =
        TerminalText("\rzentrik: " + Fill(Tr(N_("line %1$s, %2$s jobs, %3$s%%")),
                                          {std::to_string(status.counts.lines),
                                           std::to_string(status.counts.jobs),
                                           std::to_string(percent)}));
    std::fputs(line.c_str(), stderr);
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

// A message that counts n ("%1$s line", "%1$s lines") filled in for n.
std::string Counted(int n, const char* one, const char* many) {
  return Fill(TrPlural(one, many, (unsigned long)(n < 0 ? 0 : n)), {std::to_string(n)});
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
    TellError("zentrik", message);
  };
  // Every job appends its pages to the one output, which is opened by the
  // first job: a list without date lines writes no file.
  const bool toFile = !line.printTo.empty();
  hooks.startPrintJob = [&](const Day& day, int16_t style) {
    if (!toFile) return printerJob ? printerJob(day, style) : false;
    if (!outputError.empty()) return false;
    if (copies < 1) {
      outputError = Fill(Tr(N_("nothing to print: the number of copies is %1$s")),
                         {std::to_string(copies)});
      return false;
    }
    if (!FindPageRoutine(style) && !warned) {
      warned = true;
      TellError("zentrik",
                Fill(Tr(N_("warning: page style %1$s has no page routine; its pages are blank")),
                     {std::to_string(style)}));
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
    TellError("zentrik", Fill(Tr(N_("no list file %1$s")), {line.list}));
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
    TellError("zentrik", outputError);
    if (status.pending) TellError("zentrik", Tr(N_("the rest of the list was not handled")));
  } else if (output && !output->Finish(outputError)) {
    TellError("zentrik", outputError);
    ok = false;
  }

  const ListBatchCounts& c = status.counts;
  // The jobs' pages were all bound for the one file: when it could not be
  // written, none of them was printed.
  const int failures = toFile && !outputError.empty() ? c.jobs : c.failures;
  std::string summary = Fill(Tr(N_("%1$s: %2$s, %3$s, %4$s failed")),
                             {Counted(c.lines, "%1$s line", "%1$s lines"),
                              Counted(c.notes, "%1$s note", "%1$s notes"),
                              Counted(c.jobs, "%1$s print job", "%1$s print jobs"),
                              std::to_string(failures)});
  if (c.notesIgnored > 0)
    summary = Fill(Tr(N_("%1$s; %2$s")),
                   {summary, Counted(c.notesIgnored, "%1$s note beyond the first 100 not kept",
                                     "%1$s notes beyond the first 100 not kept")});
  if (ok && output) {
    const std::vector<std::string> names = output->OutputNames();
    summary = names.size() > 1 ? Fill(Tr(N_("%1$s; pages in %2$s to %3$s")),
                                      {summary, names.front(), names.back()})
                               : Fill(Tr(N_("%1$s; pages in %2$s")), {summary, names.front()});
  }
  std::fputs(TerminalText(summary + "\n").c_str(), stdout);
  const int written = FinishStandardOutput("zentrik", N_("cannot write the summary: %1$s"));
  return ok && written == 0 ? 0 : 1;
}
