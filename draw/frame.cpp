// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/frame.h"

#include <algorithm>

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

FrameSaver FitFrame(PaintContext& pc, int16_t targetWidth, int16_t targetHeight,
                    int16_t referenceWidth, int16_t referenceHeight) {
  const FittedBox box = FitAspect(targetWidth, targetHeight, referenceWidth, referenceHeight);
  return FrameSaver(pc, {box.width, box.height, referenceWidth, referenceHeight, box.offsetX,
                         box.offsetY});
}

int16_t PaintContext::ScaleX(int16_t x) const {
  return int16_t(MulDiv(x, frame.deviceWidth, frame.referenceWidth) + frame.offsetX);
}

int16_t PaintContext::ScaleY(int16_t y) const {
  return int16_t(MulDiv(y, frame.deviceHeight, frame.referenceHeight) + frame.offsetY);
}

int16_t PaintContext::ScaleW(int16_t w) const {
  return int16_t(MulDiv(w, frame.deviceWidth, frame.referenceWidth));
}

int16_t PaintContext::ScaleH(int16_t h) const {
  return int16_t(MulDiv(h, frame.deviceHeight, frame.referenceHeight));
}

const Color SealColors[5] = {Rgb(255, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 255),
                             Rgb(255, 255, 0), Rgb(0, 255, 0)};

const Color BlackWhiteColors[5] = {Rgb(255, 255, 255), Rgb(255, 255, 255), Rgb(255, 255, 255),
                                   Rgb(255, 255, 255), Rgb(255, 255, 255)};

const Color* PrintColorTable(const PaintOptions& options) {
  return options.color ? options.printColors : BlackWhiteColors;
}

const Color* SelectColorTable(const PaintContext& pc) {
  return pc.forPrinter == 0 ? SealColors : PrintColorTable(pc.options);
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

void TextOutCentred(PaintContext& pc, int16_t x, int16_t top, std::string_view text) {
  const int16_t left =
      int16_t(x + HalfOf(pc.frame.deviceWidth, TextWidth(pc.dc, text)) + pc.frame.offsetX);
  pc.dc.TextOut(left, top, text);
}

int16_t TextFloor(Dc& dc, int forPrinter) {
  if (forPrinter == 0) return 1;
  // The floor is a size of type: 5 points of em. Fonts are asked for by
  // their cell height, which for Arial's metrics is 2288 / 2048 of the em
  // (ascent 1854 and descent 434 of 2048 units), so the cell is rounded up
  // to the first device unit whose em reaches 5 points.
  constexpr int FloorPoints = 5, CellUnits = 2288, EmUnits = 2048;
  const int64_t numerator = int64_t(FloorPoints) * dc.DotsPerInch() * CellUnits;
  const int64_t denominator = int64_t(72) * EmUnits;
  return int16_t(std::max<int64_t>(1, (numerator + denominator - 1) / denominator));
}

int16_t TextClearance(Dc& dc, int forPrinter, int16_t height, int16_t minimum) {
  int clearance = std::max<int>(minimum, (height + 9) / 10);
  // 1 mm is 10 / 254 of an inch, rounded up.
  if (forPrinter != 0) clearance = std::max(clearance, (10 * dc.DotsPerInch() + 253) / 254);
  return int16_t(clearance);
}

namespace {

// Width of text in Arial bold of cell height h.
int16_t WidthAt(Dc& dc, std::string_view text, int16_t h) {
  const SelectedObject trial(dc, CreateArialBold(h));
  return TextWidth(dc, text);
}

}  // namespace

int16_t FitTextHeight(Dc& dc, std::string_view text, int16_t height, int16_t room, int16_t floor) {
  // A text drawn smaller than the floor is set at the floor: the floor is
  // what a reader can read, whatever the drawing's own scale asks for.
  if (height < floor) return floor;
  const int16_t width = TextWidth(dc, text);
  if (width <= room || height == floor) return height;
  if (room <= 0 || width <= 0) return floor;
  // Width grows with the cell height: start from the proportional size,
  // then settle on the largest height that fits.
  int16_t h = int16_t(std::clamp<int32_t>(int32_t(height) * room / width, floor, height - 1));
  while (h + 1 < height && WidthAt(dc, text, int16_t(h + 1)) <= room) ++h;
  while (h > floor && WidthAt(dc, text, h) > room) --h;
  return h;
}

ScopedTextFont::ScopedTextFont(Dc& dc, int16_t cellHeight, int16_t currentHeight) {
  if (cellHeight != currentHeight) font_.emplace(dc, CreateArialBold(cellHeight));
}

namespace {

// text split at blanks into the fewest lines, each as long as room allows in
// the selected font; a word wider than room stands on a line of its own.
std::vector<std::string> WrapWords(Dc& dc, std::string_view text, int16_t room) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (!line.empty() && TextWidth(dc, joined) > room) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = std::move(joined);
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// The line at height h: whole when it fits room, else wrapped.
FittedLine LineAt(Dc& dc, std::string_view text, int16_t h, int16_t current, int16_t room) {
  FittedLine fitted;
  fitted.height = h;
  {
    ScopedTextFont font(dc, h, current);
    if (TextWidth(dc, text) <= room) {
      fitted.lines.emplace_back(text);
      return fitted;
    }
    fitted.lines = WrapWords(dc, text, room);
    bool fits = true;
    for (const std::string& line : fitted.lines) fits = fits && TextWidth(dc, line) <= room;
    if (fits) return fitted;
  }
  // A word wider than the room even at the floor: the one case where the
  // floor gives way, since nothing else keeps it inside its frame.
  fitted.height = FitTextHeight(dc, text, current, room, 1);
  fitted.lines.assign(1, std::string(text));
  return fitted;
}

}  // namespace

FittedLine FitLineAt(Dc& dc, std::string_view text, int16_t h, int16_t current, int16_t room) {
  return LineAt(dc, text, h, current, room);
}

FittedLine FitLine(Dc& dc, std::string_view text, int16_t height, int16_t room, int16_t floor) {
  return LineAt(dc, text, FitTextHeight(dc, text, height, room, floor), height, room);
}

std::vector<FittedLine> FitSet(Dc& dc, const std::vector<std::string>& texts,
                               const std::vector<int16_t>& rooms, int16_t height, int16_t floor) {
  int16_t shared = std::max(height, floor);
  for (std::size_t i = 0; i < texts.size(); ++i)
    shared = std::min(shared, FitTextHeight(dc, texts[i], height, rooms[i], floor));
  std::vector<FittedLine> set;
  for (std::size_t i = 0; i < texts.size(); ++i)
    set.push_back(LineAt(dc, texts[i], shared, height, rooms[i]));
  return set;
}

int DrawFittedLine(PaintContext& pc, const FittedLine& line, TextAlign align, int16_t x,
                   int16_t top, int16_t step, int16_t height) {
  Dc& dc = pc.dc;
  ScopedTextFont font(dc, line.height, height);
  int16_t lineTop = int16_t(top + (height - line.height) / 2);
  for (const std::string& text : line.lines) {
    switch (align) {
      case TextAlign::Left: dc.TextOut(x, lineTop, text); break;
      case TextAlign::Centred: TextOutCentred(pc, x, lineTop, text); break;
      case TextAlign::CentredOn: dc.TextOut(x - TextWidth(dc, text) / 2, lineTop, text); break;
      case TextAlign::Right: dc.TextOut(x - TextWidth(dc, text), lineTop, text); break;
    }
    lineTop = int16_t(lineTop + step);
  }
  return int(line.lines.size());
}
