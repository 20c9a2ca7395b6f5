// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder of page files on given page images, for every row filter
// and a range of compression levels: the time of one encoding and the
// file's size (counter "bytes"), to choose the page files' encoding.
// Usage: png_encode_bench PAGE.png... [benchmark options]
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/dc/png_encoder.h"

namespace {

constexpr const char* kFilterNames[] = {"none", "sub", "up", "average", "paeth"};

void Encode(benchmark::State& state, const QImage& image, PngEncoding encoding) {
  std::vector<char> out;
  std::string error;
  for (auto _ : state) {
    out.clear();
    if (!EncodePng(image, encoding, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static std::vector<QImage> images;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    QImage image(QString::fromLocal8Bit(argv[i]));
    if (image.isNull()) {
      std::fprintf(stderr, "png_encode_bench: cannot read %s\n", argv[i]);
      return 1;
    }
    images.push_back(image.convertToFormat(QImage::Format_RGB32));
    names.push_back(argv[i]);
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (int filter = 0; filter <= 4; ++filter) {
      for (int level : {1, 3, 6, 9}) {
        const std::string name = names[i] + "/" + kFilterNames[filter] + "/level" + std::to_string(level);
        benchmark::RegisterBenchmark(name.c_str(), Encode, std::cref(images[i]), PngEncoding{filter, level})
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
