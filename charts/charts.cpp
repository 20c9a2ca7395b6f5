// SPDX-License-Identifier: GPL-3.0-or-later
// The square styles shared by the kin charts.
#include "charts/chart_cells.h"

#include <algorithm>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "engine/mayan_date.h"

// The result indexes the brush and pen arrays, so kin must not be negative: the remainder of a
// negative number would fall outside them. Kin 121 gives 5 without the portal test being reached;
// kin 42, if no portal, gives 42 % 4 = 2.
int ChartCellStyle(int kin) {
  if (kin >= 120 && kin <= 139) return CoreStyle;
  if (IsPortalKin(kin)) return PortalStyle;
  return kin % 4;
}

ChartStyleObjects CreateChartStyleObjects(const Color (&fills)[ChartStyleCount]) {
  ChartStyleObjects objects{};
  for (int style = 0; style < ChartStyleCount; ++style) {
    objects.brush[style] = CreateSolidBrush(fills[style]);
    objects.pen[style] = CreatePen(1, Rgb(0, 0, 0));
  }
  return objects;
}

void DeleteChartStyleObjects(ChartStyleObjects& objects) {
  for (int style = 0; style < ChartStyleCount; ++style) {
    DeleteObject(objects.brush[style]);
    DeleteObject(objects.pen[style]);
    // Clearing the handles keeps this struct from naming deleted objects, but a copy of the struct
    // would still hold the old ones.
    objects.brush[style] = nullptr;
    objects.pen[style] = nullptr;
  }
}

void SelectChartStyle(Dc& dc, const ChartStyleObjects& objects, int style) {
  // The objects replaced here are not handed back, so whoever must restore them saves them
  // beforehand, as the ChartObjects constructor does.
  dc.SelectObject(objects.brush[style]);
  dc.SelectObject(objects.pen[style]);
}

// Members are initialised in the order the class declares them: the fonts, styles and dc_ must
// stay declared before the old handles, whose initialisers select through them.
ChartObjects::ChartObjects(PaintContext& pc, const Color (&fills)[ChartStyleCount])
    : titleFont(CreateArialBold(pc.ScaleH(50))),
      nameFont(CreateArialBold(pc.ScaleH(25))),
      smallFont(CreateArialBold(pc.ScaleH(18))),
      styles(CreateChartStyleObjects(fills)),
      dc_(pc.dc),
      oldFont_(dc_.SelectObject(nameFont)),
      oldBrush_(dc_.SelectObject(styles.brush[0])),
      oldPen_(dc_.SelectObject(styles.pen[0])) {
  dc_.SetBkMode(BkMode::Transparent);
}

ChartObjects::~ChartObjects() {
  dc_.SelectObject(oldFont_);
  dc_.SelectObject(oldBrush_);
  dc_.SelectObject(oldPen_);
  DeleteObject(titleFont);
  DeleteObject(nameFont);
  DeleteObject(smallFont);
  DeleteChartStyleObjects(styles);
}

ChartText MakeChartText(const PaintContext& pc, int16_t height, int16_t minimum) {
  return {height, TextFloor(pc.dc, pc.forPrinter),
          TextClearance(pc.dc, pc.forPrinter, height, minimum)};
}

void DrawChartLegend(PaintContext& pc, const ChartStyleObjects& objects, int16_t boxLeft,
                     int16_t boxTop, int16_t cellWidth, int16_t cellHeight, const ChartText& text,
                     int16_t labelRight) {
  Dc& dc = pc.dc;
  const std::vector<std::string> labels = {"Galactic Activation Portal Days", "Core Days"};
  const int styles[2] = {PortalStyle, CoreStyle};
  const int16_t labelLeft = int16_t(boxLeft + cellWidth + text.clearance);
  const int16_t room = int16_t(labelRight - labelLeft);
  // Both labels start at the same x, so they get the same room: with a box at 100, a cell 40 wide
  // and a clearance of 5 they start at 145, and a labelRight of 400 leaves 255.
  const std::vector<FittedLine> fitted = FitSet(dc, labels, {room, room}, text.height, text.floor);
  for (int entry = 0; entry < 2; ++entry) {
    SelectChartStyle(dc, objects, styles[entry]);
    const int16_t top = int16_t(boxTop + entry * cellHeight);
    dc.Rectangle(boxLeft, top, boxLeft + cellWidth, top + cellHeight);
    DrawFittedLine(pc, fitted[entry], TextAlign::Left, labelLeft, int16_t(top + pc.ScaleH(7)),
                   fitted[entry].height, text.height);
  }
}

RowLabels FitRowLabels(PaintContext& pc, const char* const* names, int count, int16_t spare) {
  constexpr int16_t BoxWidth = 160;
  const ChartText text = MakeChartText(pc, pc.ScaleH(25), pc.ScaleW(5));
  const std::vector<std::string> texts(names, names + count);
  int16_t widest = 0;  // at the floor
  {
    // A chart whose normal height is already below the floor is measured at that height, not
    // enlarged.
    const ScopedTextFont atFloor(pc.dc, std::min(text.height, text.floor), text.height);
    for (const std::string& t : texts) widest = std::max(widest, TextWidth(pc.dc, t));
  }
  const int16_t room = int16_t(pc.ScaleW(BoxWidth) - 2 * text.clearance);
  // With a room of 150 and a widest label of 170, 20 units are lacking: a spare of 40 gives 20, a
  // spare of 12 only 12. A negative spare counts as 0, since clamp needs an upper bound not below
  // its lower one.
  const int16_t widen = int16_t(std::clamp<int>(widest - room, 0, std::max<int16_t>(spare, 0)));
  const std::vector<int16_t> rooms(texts.size(), int16_t(room + widen));
  return {FitSet(pc.dc, texts, rooms, text.height, text.floor), text.clearance, widen};
}

void DrawRowLabel(PaintContext& pc, int16_t nameRight, int16_t rowTop, const RowLabels& labels,
                  int i) {
  const FittedLine& label = labels.lines[i];
  // The right edge ignores widen because the boxes grow only to the left. The last height must
  // match the one FitRowLabels started from.
  DrawFittedLine(pc, label, TextAlign::Right, int16_t(nameRight - labels.clearance),
                 int16_t(rowTop + pc.ScaleH(7)), label.height, pc.ScaleH(25));
}
