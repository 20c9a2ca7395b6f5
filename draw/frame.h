// The drawing frame every painter fits its reference space into, the four
// scaling operations, the glyph colour tables and the text helpers the
// painters share.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/gdi.h"

// Painters draw a reference space of their own (320 x 381 for the date views)
// and turn reference coordinates into device units through this one frame.
struct DrawingFrameState {
  int16_t deviceWidth = 320;      // device width of the fitted frame
  int16_t deviceHeight = 381;     // device height of the fitted frame
  int16_t referenceWidth = 320;   // the current painter's reference space
  int16_t referenceHeight = 381;
  int16_t offsetX = 0;            // frame's left edge, relative to the target
  int16_t offsetY = 0;            // frame's top edge, relative to the target
};
extern DrawingFrameState DrawingFrame;

// The largest box of the reference's aspect inside the target: it touches
// two opposite sides and is centred along the other axis (offsets relative
// to the target, halvings truncated toward zero).
struct FittedBox {
  int16_t width = 0, height = 0, offsetX = 0, offsetY = 0;
};
FittedBox FitAspect(int16_t targetWidth, int16_t targetHeight, int16_t referenceWidth,
                    int16_t referenceHeight);

// Stores the reference size and fits it into the target with FitAspect.
void FitDrawingFrame(int16_t targetWidth, int16_t targetHeight, int16_t referenceWidth,
                     int16_t referenceHeight);
int16_t ScaleX(int16_t x);  // MulDiv(x, deviceWidth, referenceWidth) + offsetX
int16_t ScaleY(int16_t y);  // MulDiv(y, deviceHeight, referenceHeight) + offsetY
int16_t ScaleW(int16_t w);  // MulDiv(w, deviceWidth, referenceWidth)
int16_t ScaleH(int16_t h);  // MulDiv(h, deviceHeight, referenceHeight)

// Glyph colour tables, five entries: red, white, blue, yellow, green.
extern const Color SealColors[5];        // the window
extern const Color BlackWhiteColors[5];  // printing with Color off: all white
// SealColors for the window (forPrinter 0); for a printer the settings' Print
// Colors when the Color setting is on, else BlackWhiteColors.
const Color* SelectColorTable(int forPrinter);

// The painter shape: device context, ForPrinter (0 window, 1 printer page),
// the target rectangle in device units. Returns 1.
using Painter = int (*)(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                        int16_t height);

// The program's text face: Arial (Liberation Sans here), bold, ANSI, proof
// quality, variable pitch Swiss; cell height in device units.
HGdiObj CreateArialBold(int16_t cellHeight);
// Width of text in the selected font, device units.
int16_t TextWidth(Dc& dc, std::string_view text);
// TextOut with the text centred on the fitted frame: left edge
// x + (deviceWidth - width) / 2 + offsetX, the halving truncated toward zero.
void TextOutCentred(Dc& dc, int16_t x, int16_t top, std::string_view text);

// A label that must stay within maxWidth device units, drawn in the selected
// font (of cell height cellHeight) when it fits; otherwise, while this object
// lives, in the same face shrunk until it fits, so that long names neither
// leave the page nor run into their neighbours. The caller's font is selected
// back when it goes.
class FittedText {
 public:
  FittedText(Dc& dc, std::string_view text, int16_t cellHeight, int16_t maxWidth);
  ~FittedText();
  FittedText(const FittedText&) = delete;
  FittedText& operator=(const FittedText&) = delete;

  int16_t Width() const { return width_; }
  // Added to the line's top so that a shrunk label keeps the line's middle.
  int16_t Drop() const { return drop_; }

 private:
  Dc& dc_;
  HGdiObj font_ = nullptr;      // the shrunk font, when one was needed
  HGdiObj previous_ = nullptr;  // the caller's font
  int16_t width_ = 0;
  int16_t drop_ = 0;
};
