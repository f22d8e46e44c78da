/*
 * Maps keyboard cells to camera points by a perspective divide: depth grows with the row, so cells
 * shrink towards the space bar, while higher columns land further left and higher rows further up.
 */
#include "pet/behaviour/key_cell_projection.h"

#include "pet/behaviour/key_cell_table.h"

namespace {
constexpr double kKeyboardOffsetX = 22.156494;
constexpr double kKeyboardOffsetY = 7;
}  // namespace

CameraPoint ProjectKeyCell(double column, double rowCentre, bool withKeyboardOffset) {
  const double depth = rowCentre * 0.0297 + 1 - 0.0075924;
  CameraPoint point;
  point.x = (8.670046 - column) * 46.93 / depth * 0.9 + 745.8435;
  point.y = ((rowCentre * -27.576374 - 15.021999) / depth + 163) * 0.9 + 811;
  if (withKeyboardOffset) {
    point.x += kKeyboardOffsetX;
    point.y += kKeyboardOffsetY;
  }
  return point;
}

CameraPoint ProjectKeyCellCode(std::int32_t code) {
  return ProjectKeyCell(KeyCellColumn(code), KeyCellRow(code) + 0.5);
}
