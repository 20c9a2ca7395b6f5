// The calendar engine's two hot operations.
#include <benchmark/benchmark.h>

#include "engine/oracle.h"

static void BM_ComputeMayanDate(benchmark::State& state) {
  MayanDate record{};
  int16_t day = 1;
  for (auto _ : state) {
    ComputeMayanDate(record, 1995, 7, day);
    benchmark::DoNotOptimize(record);
    day = int16_t(day % 28 + 1);
  }
}
BENCHMARK(BM_ComputeMayanDate);

static void BM_BuildOracleText(benchmark::State& state) {
  CurrentDate = {7, 26, 1995};
  for (auto _ : state) {
    BuildOracleText();
    benchmark::DoNotOptimize(OracleText);
    StepDateForward();
  }
}
BENCHMARK(BM_BuildOracleText);
