// The square styles shared by the kin charts.
#include "charts/chart_cells.h"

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
