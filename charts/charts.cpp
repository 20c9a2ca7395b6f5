// The square styles shared by the kin charts.
#include "charts/chart_cells.h"

#include "draw/frame.h"
#include "engine/mayan_date.h"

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
    objects.brush[style] = nullptr;
    objects.pen[style] = nullptr;
  }
}

void SelectChartStyle(Dc& dc, const ChartStyleObjects& objects, int style) {
  dc.SelectObject(objects.brush[style]);
  dc.SelectObject(objects.pen[style]);
}

void DrawChartLegend(Dc& dc, const ChartStyleObjects& objects, int16_t boxLeft, int16_t boxTop,
                     int16_t cellWidth, int16_t cellHeight) {
  const char* const labels[2] = {"Galactic Activation Portal Days", "Core Days"};
  const int styles[2] = {PortalStyle, CoreStyle};
  for (int entry = 0; entry < 2; ++entry) {
    SelectChartStyle(dc, objects, styles[entry]);
    const int16_t top = int16_t(boxTop + entry * cellHeight);
    dc.Rectangle(boxLeft, top, boxLeft + cellWidth, top + cellHeight);
    dc.TextOut(boxLeft + cellWidth + ScaleW(5), top + ScaleH(7), labels[entry]);
  }
}

void DrawRowLabel(Dc& dc, int16_t nameRight, int16_t rowTop, const char* name) {
  // The label box is 160 reference units wide; a label keeps 5 from each side.
  constexpr int16_t NameRoom = 150;
  FittedText label(dc, name, ScaleH(25), ScaleW(NameRoom));
  dc.TextOut(nameRight - ScaleW(5) - label.Width(), rowTop + ScaleH(7) + label.Drop(), name);
}
