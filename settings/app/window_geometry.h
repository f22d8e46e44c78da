#pragma once
// The settings window's first size and place: 930 × 646 and at least 832 × 552, scaled by the
// display's scale and kept inside its work area, centred.
#include <QRect>
#include <QSize>

struct WindowGeometry {
  QRect frame;       // device pixels
  QSize minimum;     // device pixels
};

// `scale` = the display's DPI / 96; `workArea` in device pixels.
WindowGeometry InitialWindowGeometry(double scale, const QRect& workArea);
