// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder of page files on given page images, for every row filter
// and a range of compression levels: the time of one encoding and the
// file's size (counter "bytes"), to choose the page files' encoding.
// Usage: png_encode_bench PAGE.png... [benchmark options]
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cairo/png_encoder.h"

namespace {

constexpr const char* kFilterNames[] = {"none", "sub", "up", "average", "paeth"};

void Encode(benchmark::State& state, cairo_surface_t* image, PngEncoding encoding) {
  std::vector<char> out;
  std::string error;
  for (auto _ : state) {
    out.clear();
    if (!EncodePng(image, 300, encoding, out, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static std::vector<cairo_surface_t*> images;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    cairo_surface_t* read = cairo_image_surface_create_from_png(argv[i]);
    if (cairo_surface_status(read) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "png_encode_bench: cannot read %s\n", argv[i]);
      return 1;
    }
    // The pages' own format: opaque 32-bit pixels.
    cairo_surface_t* image = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(read), cairo_image_surface_get_height(read));
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, read, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(read);
    cairo_surface_flush(image);
    images.push_back(image);
    names.push_back(argv[i]);
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    for (int filter = 0; filter <= 4; ++filter) {
      for (int level : {1, 3, 6, 9}) {
        const std::string name = names[i] + "/" + kFilterNames[filter] + "/level" + std::to_string(level);
        benchmark::RegisterBenchmark(name.c_str(), Encode, images[i], PngEncoding{filter, level})
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
