// SPDX-License-Identifier: GPL-3.0-or-later
// A print job handed to a real CUPS server (started here, as the tests
// start theirs) against the same pages printed into a PDF file; and how
// soon the abort dialog's Cancel takes effect while a job runs.
//
//   zentrik_print_bench            the Google Benchmark cases
//   zentrik_print_bench --serve    starts a server with a default queue,
//                                  prints its socket, and stops it when
//                                  standard input closes (bench/print_job.sh)
//   zentrik_print_bench --wait     waits until the server of CUPS_SERVER
//                                  has no job left to print
#include <benchmark/benchmark.h>
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/dc/app.h"
#include "platform/print/printer.h"
#include "platform/window/headless_window.h"
#include "print/print_job.h"
#include "print/print_to_file.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "tests/cups/cups_server.h"

namespace {

using Clock = std::chrono::steady_clock;

CupsServer& Server() {
  static CupsServer* server = [] {
    auto* s = new CupsServer;
    std::string error;
    if (!s->Start(error) || !s->AddQueue("Bench-PDF", true, error)) {
      std::fprintf(stderr, "cannot start a CUPS server: %s\n", error.c_str());
      std::exit(1);
    }
    return s;
  }();
  return *server;
}

void Prepare() {
  static int argc = 1;
  static char name[] = "zentrik_print_bench";
  static char* argv[] = {name, nullptr};
  InitOffscreenGraphics(argc, argv);
  CurrentDate = {7, 26, 1995};
  BuildOracleText();
}

// The abort dialog's pump, timed: when the user's Cancel is posted and the
// longest time between two pumps (the longest a Cancel can wait).
class TimedWindows : public HeadlessWindowBackend {
 public:
  int cancelAt = 0;  // the pump that posts the Cancel; 0: none
  int pumps = 0;
  Clock::time_point cancelled{}, last{};
  double longestGapMs = 0;
  int PumpPendingMessages() override {
    const Clock::time_point now = Clock::now();
    if (pumps > 0)
      longestGapMs =
          std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (++pumps == cancelAt) {
      cancelled = now;
      PostMessage(AbortDialogWindow(), Msg::Command, IdCancel, 0);
    }
    return HeadlessWindowBackend::PumpPendingMessages();
  }
};

struct InProcessJob {
  TimedWindows windows;
  std::unique_ptr<PrinterService> cups;
  WindowBackend* previousWindows;
  PrinterService* previousPrinters;
  InProcessJob() {
    Server();
    Prepare();
    CupsPrinterOptions options;
    options.dialog = false;
    cups = CreateCupsPrinterService(options);
    previousWindows = SetWindowBackend(&windows);
    previousPrinters = SetPrinterService(cups.get());
    InitPrintDialogBlock();
    SetPrintJobHooks(WindowPrintJobHooks());
  }
  ~InProcessJob() {
    SetPrintJobHooks({});
    SetPrinterService(previousPrinters);
    SetWindowBackend(previousWindows);
  }
};

// Style 10 (the wavespell chart), 10 copies, one job until CUPS has it.
void BM_PrintJobToCups(benchmark::State& state) {
  InProcessJob job;
  AppSettings.Copies = 10;
  for (auto _ : state) {
    if (StartPrintJob(ProgramPrintRequest(CurrentDay(), 10)) != 1 || !LastPrintJob().printed) state.SkipWithError("the job failed");
  }
  Server().WaitUntilIdle();  // after the timing: the server prints them to nowhere
}
BENCHMARK(BM_PrintJobToCups)->Unit(benchmark::kMillisecond);

// The same ten pages into a PDF file.
void BM_PrintToFile(benchmark::State& state) {
  Prepare();
  test_support::TempDir dir;
  PrintToFileRequest request;
  request.output.path = dir.File("bench.pdf");
  request.pages = {CurrentDay(), 10, 10, PaintOptions{}};
  for (auto _ : state) {
    std::string error, warning;
    if (!PrintToFile(request, error, warning)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_PrintToFile)->Unit(benchmark::kMillisecond);

// A long job (style 10, 200 copies) cancelled at its third page: the time
// from the Cancel to the job's end (nothing sent, windows back),
// and the longest wait a Cancel can have (the longest time between pumps).
void BM_CancelDuringJob(benchmark::State& state) {
  InProcessJob job;
  AppSettings.Copies = 200;
  double cancelToEnd = 0, longestGap = 0;
  for (auto _ : state) {
    job.windows.pumps = 0;
    job.windows.cancelAt = 3;
    job.windows.longestGapMs = 0;
    StartPrintJob(ProgramPrintRequest(CurrentDay(), 10));
    const Clock::time_point end = Clock::now();
    cancelToEnd =
        std::max(cancelToEnd,
                 std::chrono::duration<double, std::milli>(end - job.windows.cancelled).count());
    longestGap = std::max(longestGap, job.windows.longestGapMs);
    if (!LastPrintJob().stopped) state.SkipWithError("the job was not stopped");
  }
  state.counters["cancel_to_end_ms"] = cancelToEnd;
  state.counters["longest_pump_gap_ms"] = longestGap;
}
BENCHMARK(BM_CancelDuringJob)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--wait") {
    for (;;) {
      cups_job_t* jobs = nullptr;
      const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
      cupsFreeJobs(std::max(active, 0), jobs);
      if (active == 0) return 0;
      if (active < 0) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (argc > 1 && std::string(argv[1]) == "--serve") {
    std::printf("%s\n", Server().Socket().c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    Server().Stop();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Server().Stop();
  return 0;
}
