// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar engine's hot operations, each beside its floor: the same
// bytes copied from where they were made before the timing. Run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true so
// that a case and its floor alternate and share the machine's noise.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ics.h"
#include "engine/oracle.h"
#include "engine/program_day.h"

namespace {

// 4096 consecutive days from 1 January 2000: every month, leap days, free
// days and all 260 kins, in a 24 KB table that stays in the cache.
constexpr int kDays = 4096;
const std::vector<GregorianDate>& Dates() {
  static const std::vector<GregorianDate> dates = [] {
    std::vector<GregorianDate> all;
    const int32_t first = CivilDayNumber({1, 1, 2000});
    for (int i = 0; i < kDays; ++i) all.push_back(CivilDate(first + i));
    return all;
  }();
  return dates;
}

// The composed text of each of those days, for the floor of the text.
const std::vector<Day>& Days() {
  static const std::vector<Day> days = [] {
    std::vector<Day> all;
    for (const GregorianDate& date : Dates()) all.push_back(MakeDay(date));
    return all;
  }();
  return days;
}

}  // namespace

static void BM_ComputeMayanDate(benchmark::State& state) {
  const std::vector<GregorianDate>& dates = Dates();
  int i = 0;
  for (auto _ : state) {
    const GregorianDate& d = dates[i];
    MayanDate record = ComputeMayanDate(uint16_t(d.year), d.month, d.day);
    benchmark::DoNotOptimize(record);
    i = (i + 1) & (kDays - 1);
  }
}
BENCHMARK(BM_ComputeMayanDate);

// The eleven lines of a day from its record and date.
static void BM_ComposeOracleText(benchmark::State& state) {
  const std::vector<Day>& days = Days();
  char text[OracleTextSize];
  int i = 0;
  for (auto _ : state) {
    const Day& day = days[i];
    benchmark::DoNotOptimize(ComposeOracleText(day.record, day.date, text, sizeof text));
    benchmark::ClobberMemory();
    i = (i + 1) & (kDays - 1);
  }
}
BENCHMARK(BM_ComposeOracleText);

// Floor of the text: the same bytes copied whole.
static void BM_ComposeOracleTextFloor(benchmark::State& state) {
  const std::vector<Day>& days = Days();
  char text[OracleTextSize];
  int i = 0;
  for (auto _ : state) {
    const Day& day = days[i];
    std::memcpy(text, day.text.bytes, day.text.size);
    benchmark::DoNotOptimize(text);
    benchmark::ClobberMemory();
    i = (i + 1) & (kDays - 1);
  }
}
BENCHMARK(BM_ComposeOracleTextFloor);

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

// Floor of an iCalendar day: the same event's bytes appended whole.
static void BM_IcsEventFloor(benchmark::State& state) {
  const IcsStamp stamp = IcsStampOf(0);
  std::vector<std::string> events;
  for (const GregorianDate& date : Dates()) {
    events.emplace_back();
    AppendIcsEvent(events.back(), date, stamp);
  }
  std::string out;
  int i = 0;
  for (auto _ : state) {
    out.clear();
    out.append(events[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & (kDays - 1);
  }
}
BENCHMARK(BM_IcsEventFloor);
