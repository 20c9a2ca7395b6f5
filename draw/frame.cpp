#include "draw/frame.h"

#include <algorithm>

#include "engine/app_settings.h"

DrawingFrameState DrawingFrame;

namespace {

// Half of a 16-bit difference, truncated toward zero as a signed 16-bit
// division does.
int16_t HalfOf(int a, int b) { return int16_t(int16_t(a - b) / 2); }

}  // namespace

FittedBox FitAspect(int16_t targetWidth, int16_t targetHeight, int16_t referenceWidth,
                    int16_t referenceHeight) {
  FittedBox box;
  if (int32_t(targetWidth) * referenceHeight > int32_t(targetHeight) * referenceWidth) {
    // The target is wider than the reference shape: full height, centred across.
    box.height = targetHeight;
    box.width = int16_t(MulDiv(targetHeight, referenceWidth, referenceHeight));
    box.offsetX = HalfOf(targetWidth, box.width);
  } else {
    box.width = targetWidth;
    box.height = int16_t(MulDiv(targetWidth, referenceHeight, referenceWidth));
    box.offsetY = HalfOf(targetHeight, box.height);
  }
  return box;
}

void FitDrawingFrame(int16_t targetWidth, int16_t targetHeight, int16_t referenceWidth,
                     int16_t referenceHeight) {
  FittedBox box = FitAspect(targetWidth, targetHeight, referenceWidth, referenceHeight);
  DrawingFrame = {box.width, box.height, referenceWidth, referenceHeight, box.offsetX,
                  box.offsetY};
}

int16_t ScaleX(int16_t x) {
  return int16_t(MulDiv(x, DrawingFrame.deviceWidth, DrawingFrame.referenceWidth) +
                 DrawingFrame.offsetX);
}

int16_t ScaleY(int16_t y) {
  return int16_t(MulDiv(y, DrawingFrame.deviceHeight, DrawingFrame.referenceHeight) +
                 DrawingFrame.offsetY);
}

int16_t ScaleW(int16_t w) {
  return int16_t(MulDiv(w, DrawingFrame.deviceWidth, DrawingFrame.referenceWidth));
}

int16_t ScaleH(int16_t h) {
  return int16_t(MulDiv(h, DrawingFrame.deviceHeight, DrawingFrame.referenceHeight));
}

const Color SealColors[5] = {Rgb(255, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 255),
                             Rgb(255, 255, 0), Rgb(0, 255, 0)};

const Color BlackWhiteColors[5] = {Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255),
                                   Rgb(255, 255, 255), Rgb(255, 255, 255)};

const Color* SelectColorTable(int forPrinter) {
  if (forPrinter == 0) return SealColors;
  return AppSettings.Color != 0 ? AppSettings.PrintColors : BlackWhiteColors;
}

HGdiObj CreateArialBold(int16_t cellHeight) {
  LogFont font;
  font.height = cellHeight;
  font.width = 0;
  font.weight = 700;
  font.charSet = 0;        // ANSI
  font.quality = 2;        // proof
  font.pitchAndFamily = 34;  // variable pitch, Swiss family
  font.face = "Arial";
  return CreateFont(font);
}

int16_t TextWidth(Dc& dc, std::string_view text) {
  return int16_t(dc.GetTextExtent(text).cx);
}

void TextOutCentred(Dc& dc, int16_t x, int16_t top, std::string_view text) {
  int16_t left = int16_t(x + HalfOf(DrawingFrame.deviceWidth, TextWidth(dc, text)) +
                         DrawingFrame.offsetX);
  dc.TextOut(left, top, text);
}

FittedText::FittedText(Dc& dc, std::string_view text, int16_t cellHeight, int16_t maxWidth)
    : dc_(dc), width_(TextWidth(dc, text)) {
  if (width_ <= maxWidth || width_ <= 0 || maxWidth <= 0) return;
  auto widthAt = [&](int16_t height) {
    HGdiObj trial = CreateArialBold(height);
    HGdiObj replaced = dc.SelectObject(trial);
    int16_t width = TextWidth(dc, text);
    dc.SelectObject(replaced);
    DeleteObject(trial);
    return width;
  };
  // Text width grows with the cell height: start from the proportional size,
  // then settle on the largest height that fits.
  int16_t height = int16_t(std::max<int32_t>(1, int32_t(cellHeight) * maxWidth / width_));
  while (height + 1 < cellHeight && widthAt(int16_t(height + 1)) <= maxWidth) ++height;
  while (height > 1 && widthAt(height) > maxWidth) --height;
  font_ = CreateArialBold(height);
  previous_ = dc.SelectObject(font_);
  width_ = TextWidth(dc, text);
  drop_ = int16_t((cellHeight - height) / 2);
}

FittedText::~FittedText() {
  if (!font_) return;
  dc_.SelectObject(previous_);
  DeleteObject(font_);
}
