// SPDX-License-Identifier: GPL-3.0-or-later
// A repaint of the Normal view into a window-sized image, as the window will
// paint it; and the same view into the recording backend, which shows the
// painter's own cost without rasterising.
#include <benchmark/benchmark.h>

#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/dc/app.h"
#include "platform/dc/image_surface.h"
#include "platform/dc/recording.h"

namespace {

// A portal day: every text line is shown.
const Day kPortalDay = MakeDay({1, 1, 1995});

void BM_RepaintNormalView(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "zentrik_bench";
  static char* argv[] = {name, nullptr};
  InitOffscreenGraphics(argc, argv);
  int16_t width = int16_t(state.range(0)), height = int16_t(state.range(1));
  auto surface = CreateImageSurface(width, height);
  for (auto _ : state) {
    PaintContext pc{surface->Begin()};
    PaintNormalView(kPortalDay, pc, 0, 0, width, height);
    surface->End();
  }
}
BENCHMARK(BM_RepaintNormalView)->Args({320, 381})->Args({1280, 1524})->Unit(benchmark::kMillisecond);

void BM_NormalViewPrimitives(benchmark::State& state) {
  RecordingDc dc(320, 381);
  for (auto _ : state) {
    dc.Clear();
    PaintContext pc{dc};
    PaintNormalView(kPortalDay, pc, 0, 0, 320, 381);
    benchmark::DoNotOptimize(dc.Primitives().data());
  }
}
BENCHMARK(BM_NormalViewPrimitives)->Unit(benchmark::kMicrosecond);

}  // namespace
