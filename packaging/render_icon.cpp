// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-render-icon: a build tool that paints the program's icon with its
// own painter into the icon theme's layout:
//   render_icon DIR SIZE...
// writes DIR/SIZExSIZE/apps/zentrik.png for each SIZE (1 to 4096) and
// DIR/scalable/apps/zentrik.svg, creating the folders. Exit status 0 when
// every file was written, 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/icon.h"
#include "platform/dc/app.h"
#include "platform/dc/icon_files.h"

namespace {

namespace fs = std::filesystem;

// The view box of the scalable drawing, in device units.
constexpr int kSvgSize = 256;

void PaintIcon(Dc& dc, int16_t size) { PaintMayanIcon(dc, 0, 0, size); }

bool Write(const fs::path& file, int size, bool svg) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "render_icon: cannot create %s: %s\n", file.parent_path().c_str(),
                 ec.message().c_str());
    return false;
  }
  std::string error;
  bool ok = svg ? WriteIconSvg(file, size, PaintIcon, error)
                : WriteIconPng(file, size, PaintIcon, error);
  if (!ok) std::fprintf(stderr, "render_icon: %s\n", error.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_icon DIR SIZE...\n");
    return 2;
  }
  fs::path dir = argv[1];
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > 4096) {
      std::fprintf(stderr, "render_icon: not an icon size: %s\n", argv[i]);
      return 2;
    }
    sizes.push_back(int(size));
  }
  InitOffscreenGraphics(argc, argv);
  bool ok = true;
  for (int size : sizes) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    ok = Write(dir / name / "apps" / "zentrik.png", size, false) && ok;
  }
  ok = Write(dir / "scalable" / "apps" / "zentrik.svg", kSvgSize, true) && ok;
  return ok ? 0 : 1;
}
