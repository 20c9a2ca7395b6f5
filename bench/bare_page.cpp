// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a page file: a bare cairo program that draws one line of
// Liberation Sans Bold and a circle on a letter page at 300 dpi and writes
// it as a PDF, an SVG or a PNG (cairo's own PNG writer), as the program
// writes its files: into a temporary file in the target's folder, flushed
// to the disk, renamed over the target, and the folder flushed. What a page
// style costs beyond this is the program's own.
// Usage: bare_cairo_page pdf|svg|png FILE
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int fd = -1;
bool failed = false;

cairo_status_t Write(void*, const unsigned char* data, unsigned int length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n <= 0) {
      failed = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= unsigned(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

// The page at 300 device units per inch, drawn through cr.
void DrawPage(cairo_t* cr) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:bold"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* matched = FcFontMatch(nullptr, pattern, &result);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(matched);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, 50);
  cairo_move_to(cr, 75, 125);
  cairo_show_text(cr, "Zentrik Calendar");
  cairo_arc(cr, 1275, 1650, 600, 0, 6.283185307179586);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_font_face_destroy(face);
  FcPatternDestroy(matched);
  FcPatternDestroy(pattern);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "pdf") != 0 && std::strcmp(argv[1], "svg") != 0 &&
                    std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: bare_cairo_page pdf|svg|png FILE\n");
    return 2;
  }
  const std::string target = argv[2];
  const std::string::size_type slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string temporary = folder + "/.bare-page-XXXXXX";
  std::string name = temporary;
  fd = ::mkstemp(name.data());
  if (fd < 0) return 1;
  cairo_surface_t* surface;
  const bool png = std::strcmp(argv[1], "png") == 0;
  if (png) surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2550, 3300);
  else if (argv[1][0] == 'p') surface = cairo_pdf_surface_create_for_stream(Write, nullptr, 612, 792);
  else surface = cairo_svg_surface_create_for_stream(Write, nullptr, 612, 792);
  cairo_t* cr = cairo_create(surface);
  if (png) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  } else {
    cairo_scale(cr, 72.0 / 300, 72.0 / 300);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  DrawPage(cr);
  cairo_destroy(cr);
  if (png) cairo_surface_write_to_png_stream(surface, Write, nullptr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && !failed;
  cairo_surface_destroy(surface);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (!ok || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(name.c_str(), target.c_str()) != 0 ||
      dir < 0 || ::fsync(dir) != 0) {
    ::unlink(name.c_str());
    std::fprintf(stderr, "bare_cairo_page: cannot write %s\n", target.c_str());
    return 1;
  }
  ::close(dir);
  return 0;
}
