// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing frame every painter fits its reference space into, the four
// scaling operations, the glyph colour tables and the text helpers the
// painters share.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/planner_notes.h"
#include "platform/dc/gdi.h"

// Painters draw a reference space of their own (320 x 381 for the date views)
// and turn reference coordinates into device units through one frame, the
// PaintContext's.
struct DrawingFrameState {
  int16_t deviceWidth = 320;      // device width of the fitted frame
  int16_t deviceHeight = 381;     // device height of the fitted frame
  int16_t referenceWidth = 320;   // the current painter's reference space
  int16_t referenceHeight = 381;
  int16_t offsetX = 0;            // frame's left edge, relative to the target
  int16_t offsetY = 0;            // frame's top edge, relative to the target
};

// The largest box of the reference's aspect inside the target: it touches
// two opposite sides and is centred along the other axis (offsets relative
// to the target, halvings truncated toward zero).
struct FittedBox {
  int16_t width = 0, height = 0, offsetX = 0, offsetY = 0;
};
FittedBox FitAspect(int16_t targetWidth, int16_t targetHeight, int16_t referenceWidth,
                    int16_t referenceHeight);

// Glyph colour tables, five entries: red, white, blue, yellow, green.
extern const Color SealColors[5];        // the window
extern const Color BlackWhiteColors[5];  // printing with Color off: all white
// The print colours when the settings name none: red, white, blue, yellow, green.
inline constexpr Color DefaultPrintColors[5] = {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FFFF, 0x00FF00};

// What the program around a picture chose for it, handed down as a value:
// painters read no setting of the program's.
struct PaintOptions {
  bool color = true;  // printed pages in colour: the print colours, else black and white
  Color printColors[5] = {DefaultPrintColors[0], DefaultPrintColors[1], DefaultPrintColors[2],
                          DefaultPrintColors[3], DefaultPrintColors[4]};  // red..green
  bool glyphOnly = false;  // the window shows the seal glyph alone (the Home key)
  std::span<const PlannerNote> notes;  // the planners' notes, in the order added
};

// Everything a painter draws with: the device context, the kind of target,
// the options, and the frame the painter now drawing has fitted. A painter
// that fits a frame holds a FrameSaver (FitFrame returns one), so that its
// caller's frame is as it was when it returns.
struct PaintContext {
  explicit PaintContext(Dc& target, int printer = 0, const PaintOptions& chosen = {})
      : dc(target), forPrinter(printer), options(chosen) {}

  Dc& dc;
  int forPrinter;  // 0 the window, 1 a printed page (a printer, a PDF, PNG or SVG file)
  PaintOptions options;
  DrawingFrameState frame;  // the reference space's own until a painter fits one

  int16_t ScaleX(int16_t x) const;  // MulDiv(x, deviceWidth, referenceWidth) + offsetX
  int16_t ScaleY(int16_t y) const;  // MulDiv(y, deviceHeight, referenceHeight) + offsetY
  int16_t ScaleW(int16_t w) const;  // MulDiv(w, deviceWidth, referenceWidth)
  int16_t ScaleH(int16_t h) const;  // MulDiv(h, deviceHeight, referenceHeight)
};

// Puts the context's frame back as it was when the saver was made.
class [[nodiscard]] FrameSaver {
 public:
  explicit FrameSaver(PaintContext& pc) : pc_(pc), saved_(pc.frame) {}
  // Saves the frame, then makes next the context's frame.
  FrameSaver(PaintContext& pc, const DrawingFrameState& next) : FrameSaver(pc) { pc.frame = next; }
  ~FrameSaver() { pc_.frame = saved_; }
  FrameSaver(const FrameSaver&) = delete;
  FrameSaver& operator=(const FrameSaver&) = delete;

 private:
  PaintContext& pc_;
  DrawingFrameState saved_;
};

// Saves the context's frame, then fits the reference size into the target
// with FitAspect; the frame is put back when the saver goes.
[[nodiscard]] FrameSaver FitFrame(PaintContext& pc, int16_t targetWidth, int16_t targetHeight,
                                  int16_t referenceWidth, int16_t referenceHeight);

// The glyph colour table of a picture: SealColors in the window; on a
// printed page the options' print colours when colour is on, else
// BlackWhiteColors.
const Color* SelectColorTable(const PaintContext& pc);
// The table of a printed page whatever the target (the planners exist only
// on paper).
const Color* PrintColorTable(const PaintOptions& options);

// The painter shape: the context, the target rectangle in device units.
// Returns 1.
using Painter = int (*)(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height);

// The program's text face: Arial (Liberation Sans here), bold, ANSI, proof
// quality, variable pitch Swiss; cell height in device units.
HGdiObj CreateArialBold(int16_t cellHeight);
// Width of text in the selected font, device units.
int16_t TextWidth(Dc& dc, std::string_view text);
// TextOut with the text centred on the context's frame: left edge
// x + (deviceWidth - width) / 2 + offsetX, the halving truncated toward zero.
void TextOutCentred(PaintContext& pc, int16_t x, int16_t top, std::string_view text);

// ---- Text that fits its room ----
// A line keeps its font when it fits the room it has. Otherwise it gets the
// largest cell height that fits, but never less than the floor; a line that
// does not fit even at the floor is wrapped at blanks into lines that do.
// Heights and widths are device units.

// The smallest text a picture may carry, as a cell height: on a printed page
// (forPrinter non-zero) the cell of 5-point type (an em of 5 points; 24 at
// 300 dpi), in the window one device unit.
int16_t TextFloor(Dc& dc, int forPrinter);

// The least room a fitted line keeps from the rules around it (a cell's
// frame, a ruling, the edge of its target), device units: a tenth of the
// line's cell height, and on a printed page at least 1 mm; never below
// minimum, the caller's own margin.
int16_t TextClearance(Dc& dc, int forPrinter, int16_t height, int16_t minimum);

// The largest cell height from floor to height at which text is at most room
// wide; height when it fits as it is, floor when nothing above it fits or
// when height is below the floor.
int16_t FitTextHeight(Dc& dc, std::string_view text, int16_t height, int16_t room, int16_t floor);

// Arial bold of cellHeight selected while this object lives; nothing is
// created when cellHeight is the size the caller's font already has.
class ScopedTextFont {
 public:
  ScopedTextFont(Dc& dc, int16_t cellHeight, int16_t currentHeight);

 private:
  std::optional<SelectedObject> font_;
};

// A line as it is drawn: its cell height and the one or more lines it
// became (more than one only when it was wrapped).
struct FittedLine {
  int16_t height = 0;
  std::vector<std::string> lines;
};
// Fits text into room as the rule above says; height is its font's cell
// height, the font the caller has selected.
FittedLine FitLine(Dc& dc, std::string_view text, int16_t height, int16_t room, int16_t floor);
// Lines that stand as a set share one size: the smallest any of them needs
// (rooms[i] is the room of texts[i]), not below floor (a set drawn smaller
// than the floor is set at it); a line that does not fit at the floor is
// wrapped there.
std::vector<FittedLine> FitSet(Dc& dc, const std::vector<std::string>& texts,
                               const std::vector<int16_t>& rooms, int16_t height, int16_t floor);

// text at cell height h, a size its set chose (current: the selected font's):
// whole when it fits room, else wrapped at blanks into lines that do.
FittedLine FitLineAt(Dc& dc, std::string_view text, int16_t h, int16_t current, int16_t room);

enum class TextAlign { Left, Centred, CentredOn, Right };
// Draws a fitted line, its lines step apart. The first line's top is top,
// lowered by half of what the line lost in height so that it keeps its
// line's middle. Left: the left edge at x. Centred: centred on the fitted
// frame as TextOutCentred does. CentredOn: the middle at x (half the width
// truncated). Right: the right edge at x. height is the caller's selected
// font size. Returns how many lines were drawn.
int DrawFittedLine(PaintContext& pc, const FittedLine& line, TextAlign align, int16_t x,
                   int16_t top, int16_t step, int16_t height);
