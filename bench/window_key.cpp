// SPDX-License-Identifier: GPL-3.0-or-later
// A key press to the repainted frame in the real window: PageDown steps the
// date, the text is rebuilt and the whole client area (1280 x 1524) is
// painted through cairo into its image surface and shown. Needs a display (bench/window.sh
// starts one).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/oracle.h"
#include "platform/window/window_backend.h"
#include "shell/main_window.h"

namespace {

int gArgc = 1;
char gName[] = "zentrik_window_bench";
char* gArgv[] = {gName, nullptr};

void BM_KeyToRepaintedFrame(benchmark::State& state) {
  static std::unique_ptr<WindowBackend> backend = CreateQtWindowBackend(gArgc, gArgv);
  if (!backend) {
    state.SkipWithError("no display");
    return;
  }
  SetWindowBackend(backend.get());
  static bool made = false;
  if (!made) {
    made = true;
    RegisterMainClass();
    // The menu bar takes its height out of the size asked for: measure it
    // once, then ask for 1524 plus the bar.
    Hwnd probe = CreateAppWindow("MayanClass", "El Calendario Zentrik", 1280, 1524);
    ShowWindow(probe);
    for (int i = 0; i < 20; ++i) PumpPendingMessages();
    const int bar = 1524 - Height(GetClientRect(probe));
    DestroyWindow(probe);
    for (int i = 0; i < 5; ++i) PumpPendingMessages();
    MainWindowData.window = CreateAppWindow("MayanClass", "El Calendario Zentrik", 1280, 1524 + bar);
    InitStartupState();
    ShowWindow(MainWindowData.window);
    for (int i = 0; i < 50; ++i) PumpPendingMessages();
  }
  const Hwnd window = MainWindowData.window;
  const Rect client = GetClientRect(window);
  state.counters["client_w"] = Width(client);
  state.counters["client_h"] = Height(client);
  int code = 0;
  for (auto _ : state) {
    PostMessage(window, Msg::KeyDown, KeyPageDown, 0);
    RunLoopOnce(code);  // the key: step, rebuild, paint, show
  }
}
BENCHMARK(BM_KeyToRepaintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
