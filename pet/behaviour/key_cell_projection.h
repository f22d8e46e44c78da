#pragma once
// The drawn keyboard in perspective: keyboard cells to camera coordinates (x right, y down).
#include <cstdint>

struct CameraPoint {
  double x = 0;
  double y = 0;
};

// Column in key widths, row centre = row + 0.5. Without the keyboard offset the point is in the
// keyboard's own frame, as the paw animation uses it.
CameraPoint ProjectKeyCell(double column, double rowCentre, bool withKeyboardOffset = true);

// The centre of the cell of a cell code, with the keyboard offset.
CameraPoint ProjectKeyCellCode(std::int32_t code);
