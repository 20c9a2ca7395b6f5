// SPDX-License-Identifier: GPL-3.0-or-later
// The cairo backend of the drawing layer: one device context over a cairo
// context, for every surface (PDF, SVG and PNG page files, image surfaces,
// the icon files).
//
// Implements: every device primitive of Dc (lines, arcs, shapes, pixels,
// text and its extent), memory contexts drawing into their selected bitmap
// (a cairo image surface) at the drawable's pixel ratio, and BitBlt between
// contexts on image surfaces; device fonts resolved to installed faces
// through fontconfig and drawn with cairo's FreeType font backend
// (CairoFontFor). The mapping, the objects and their selection are
// gdi.cpp's, the same for every backend.
// Does not implement: blits from a context that draws on no image surface
// (a PDF or SVG page): nothing is copied.
#pragma once
#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/dc/gdi.h"

// How a device font is drawn with cairo: its face at the em size whose
// ascent + descent is the device font's height, each code page 1252
// character's glyph and advance (device units), laid out one after another
// without kerning.
struct CairoFont {
  cairo_font_face_t* face = nullptr;  // owned by the font cache, never freed
  double em = 1;                      // font size, device units
  double ascent = 0;                  // the baseline's depth below the cell's top
  unsigned long glyph[256] = {};      // glyph index of each byte's character
  double advance[256] = {};           // its advance
  std::string family;                 // the family fontconfig matched
};

// Figures (Dc::Figure) drawn once per key and size into cairo recording
// surfaces, for the pages of PDF documents: each placed again is the same
// source to cairo, which writes it once per document as a form and names it
// at every place (a figure drawn only once costs a little more as a form than in the
// page: the charts that draw each glyph many times are what it is for).
// Not for SVG pages: cairo 1.16's SVG writer loses the strokes of
// recorded figures and the ink under them.
class FigureCache {
 public:
  FigureCache() = default;
  ~FigureCache();
  FigureCache(const FigureCache&) = delete;
  FigureCache& operator=(const FigureCache&) = delete;

  // The drawing kept for key at w x h and the surface scale unit; nullptr
  // when there is none yet.
  cairo_surface_t* Find(uint64_t key, int w, int h, double unit) const;
  // Keeps drawing (a reference taken over) for key at w x h and unit, and
  // returns it; when another thread kept one first, drawing goes and that
  // one is returned.
  cairo_surface_t* Keep(uint64_t key, int w, int h, double unit, cairo_surface_t* drawing);

 private:
  using Key = std::tuple<uint64_t, int, int, double>;
  mutable std::mutex lock_;  // print jobs draw off the window's thread
  std::map<Key, cairo_surface_t*> drawings_;
};

// The figures every PDF document of the process places (see its definition
// for why they are shared).
FigureCache& DocumentFigures();

class CairoDc : public Dc {
 public:
  // Draws with cr, whose user space has one unit per device unit, onto a
  // drawable of width x height device units whose device point (0, 0) is
  // origin in cr's user space (a printable area inside a sheet); dpi is the
  // drawable's device units per inch. The surface's device scale (a window
  // at 2x) is its own: shapes and text are drawn at the surface's pixels,
  // and compatible bitmaps get as many pixels per unit. cr's state is this
  // context's until it is destroyed, which gives back what cr had.
  CairoDc(cairo_t* cr, int width, int height, GPoint origin = {}, int dpi = 96);
  ~CairoDc() override;

  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  int DotsPerInch() const override { return dpi_; }
  // A memory context with the size, resolution and pixel ratio of this one;
  // it draws into the bitmap selected into it.
  std::unique_ptr<Dc> CreateCompatibleDC() override;

  // The sticky status of the context and its surface: the first failure
  // (no memory, a write error of the surface's stream) stays until the end.
  // CAIRO_STATUS_SUCCESS while all went well; read once per page.
  cairo_status_t Status();

  // The image surface this context draws on (a memory context's bitmap, or
  // cr's target when that is an image); nullptr otherwise.
  cairo_surface_t* Image() const;

  // Keeps figures in cache (which outlives this context) and places them
  // from it on a PDF page; without one, or on an image surface, a figure is
  // drawn each time, which is as fast on pixels.
  void UseFigures(FigureCache* cache) { figures_ = cache; }
  void Figure(uint64_t key, int x, int y, int w, int h,
              const std::function<void(Dc&)>& paint) override;

 protected:
  void DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) override;
  void DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int xs, int ys, int xe,
                 int ye, const DevicePen& pen) override;
  void DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) override;
  void DeviceRectangle(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) override;
  void DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight, const DevicePen& pen,
                       const DeviceBrush& brush) override;
  void DevicePixel(int x, int y, Color color) override;
  void DeviceText(int x, int y, std::string_view text, const DeviceFont& font, Color color,
                  bool opaque) override;
  GSize DeviceTextExtent(std::string_view text, const DeviceFont& font) override;
  void DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) override;
  std::unique_ptr<BitmapSurface> NewBitmapSurface(int width, int height) override;
  void BitmapSelected(GdiObject* bitmap) override;

 private:
  struct MemoryTag {};
  CairoDc(MemoryTag, int width, int height, int dpi, double pixelRatio);
  void Begin(cairo_t* cr, GPoint origin);
  cairo_surface_t* Record(int x, int y, const cairo_matrix_t& matrix,
                          const std::function<void(Dc&)>& paint);
  void End();
  void UseColor(Color color);
  // Strokes the path with pen, then clears it. On a vector surface, the
  // strokes of one pen are gathered into one path (Flush draws it), and the
  // path is stroked in the surface's own units: a PDF page then writes no
  // transform around each stroke.
  void Stroke(const DevicePen& pen);
  void Flush();
  // Fills the path with brush and strokes it with pen, then clears it.
  void FillAndStroke(const DevicePen& pen, const DeviceBrush& brush);

  cairo_t* cr_ = nullptr;      // nullptr: a memory context with no bitmap
  bool ownContext_ = false;    // memory contexts: the context on their bitmap
  cairo_surface_t* bitmap_ = nullptr;  // memory contexts: the selected bitmap's surface
  int width_, height_, dpi_;
  bool memory_ = false;
  // Pixels per device unit of the drawable (an image surface's device
  // scale); compatible bitmaps hold that many pixels per unit.
  double pixelRatio_ = 1;
  // What cr_ holds already, so that a primitive sets only what changes; a
  // new context (a figure's recording) starts from a fresh one.
  struct Held {
    Color color = 0;
    bool colorSet = false;
    DevicePen pen{};
    bool penSet = false;
    const CairoFont* font = nullptr;  // nullptr: none set yet
  };
  Held held_;
  bool vector_ = false;   // cr draws on a PDF or SVG surface
  double unit_ = 1;       // the surface's units per device unit
  bool gathered_ = false; // a vector surface's path holds strokes of pen_ not yet drawn
  cairo_status_t memoryStatus_ = CAIRO_STATUS_SUCCESS;  // a bitmap that could not be made
  FigureCache* figures_ = nullptr;
};

// The cairo font for a device font (cached; the faces live to the end of
// the process). Says once on standard error when "Arial" is asked for and
// the face found does not have Arial's metrics.
const CairoFont& CairoFontFor(const DeviceFont& font);

// Whether face has Arial's vertical metrics and advance widths (Arial itself,
// or a metric-compatible face such as Liberation Sans).
bool HasArialMetrics(cairo_font_face_t* face);

// Paints the whole of cr's target in color (a fresh page's or window's
// background); cr's source is color afterwards.
void PaintBackground(cairo_t* cr, Color color);

// A cairo status as the words of a message.
std::string CairoStatusText(cairo_status_t status);
