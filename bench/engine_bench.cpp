// The calendar engine's hot operations.
#include <benchmark/benchmark.h>

#include "engine/ics.h"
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

// A day as a value, as the multi-day pages make one per cell.
static void BM_MakeDay(benchmark::State& state) {
  GregorianDate date = {7, 26, 1995};
  Day day;
  for (auto _ : state) {
    MakeDay(date, day);
    benchmark::DoNotOptimize(day);
    date = DayAfter(date);
  }
}
BENCHMARK(BM_MakeDay);

// One day of the iCalendar export: compose, convert, escape, fold.
static void BM_IcsEvent(benchmark::State& state) {
  const IcsStamp stamp = IcsStampOf(0);
  const int32_t first = CivilDayNumber({1, 1, 2000});
  std::string out;
  int32_t n = 0;
  for (auto _ : state) {
    out.clear();
    AppendIcsEvent(out, CivilDate(first + n), stamp);
    benchmark::DoNotOptimize(out.data());
    n = (n + 1) % 36525;
  }
}
BENCHMARK(BM_IcsEvent);
