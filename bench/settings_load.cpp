// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the settings from 16 MiB files (the longest read) of kinds that once made the reader
// slow: blank lines, key lines of other sections, one endless line, many
// headers of the settings' own sections, and a file of random bytes. Each
// case reports the peak of the heap during a load beside the time; a load
// should take well under a second and a small multiple of the file in memory.
// Its own executable: it counts every allocation.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "platform/files/profile.h"
#include "shell/settings.h"

namespace {

std::atomic<long long> live{0}, peak{0};

void Count(void* p) {
  if (!p) return;
  const long long now = live += static_cast<long long>(malloc_usable_size(p));
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

constexpr size_t kFileBytes = MaxProfileFileBytes;  // the longest file read

std::string Repeat(const std::string& unit) {
  std::string s;
  s.reserve(kFileBytes + unit.size());
  while (s.size() < kFileBytes) s += unit;
  return s;
}

std::string Contents(int kind) {
  switch (kind) {
    case 0: return Repeat("\n");
    case 1: return Repeat("[Other]\nkey=value\n");
    case 2: return std::string(kFileBytes, 'x');
    case 3: return Repeat("[Printing]\nCopies\n");
    default: {
      std::mt19937 random(7);
      std::string s(kFileBytes, '\0');
      for (char& c : s) c = static_cast<char>(random());
      return s;
    }
  }
}

const char* const kKindNames[] = {"blank_lines", "other_keys", "one_line", "own_headers",
                                  "random_bytes"};

void BM_LoadSettings16MiB(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  state.SetLabel(kKindNames[kind]);
  char path[] = "/tmp/zentrik-settings-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot make a temporary file");
    return;
  }
  {
    const std::string bytes = Contents(kind);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("cannot write the temporary file");
    ::close(fd);
  }
  long long worst = 0;
  for (auto _ : state) {
    const long long before = live.load();
    peak = before;
    benchmark::DoNotOptimize(LoadSettings(path));
    worst = std::max(worst, peak.load() - before);
  }
  ::unlink(path);
  state.counters["peak_heap_MB"] = static_cast<double>(worst) / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(kFileBytes) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_LoadSettings16MiB)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) live -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
