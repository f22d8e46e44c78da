/*
 * Works out the first frame and the minimum size by scaling fixed sizes and capping them at the
 * work area.
 */
#include "settings/app/window_geometry.h"

#include <algorithm>

namespace {

// The fraction is cut off: 930 at scale 1.25 is 1162.5 and gives 1162.
int Scaled(int size, double scale) { return static_cast<int>(size * scale); }

}  // namespace

WindowGeometry InitialWindowGeometry(double scale, const QRect& workArea) {
  // At scale 2 on a work area 1366 wide, 1860 is capped to 1366 and the left offset becomes 0.
  const int width = std::min(Scaled(930, scale), workArea.width());
  const int height = std::min(Scaled(646, scale), workArea.height());
  WindowGeometry geometry;
  geometry.frame = QRect(workArea.left() + (workArea.width() - width) / 2,
                         workArea.top() + (workArea.height() - height) / 2, width, height);
  // Capped like the frame, so the minimum does not exceed the first size.
  geometry.minimum = QSize(std::min(Scaled(832, scale), workArea.width()), std::min(Scaled(552, scale), workArea.height()));
  return geometry;
}
