/*
 * Paints the editor's picture from back to front: the faint fill of the frame, the dashed edges,
 * the corner handles over the dash ends, then the buttons and their marks. Centres come from
 * PartCentre and lengths are design units times DesignScale, so the picture scales with the dpi. A
 * null image reports failure to the caller.
 */
#include "pet/windows/resize_editor_drawing.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "pet/windows/resize_geometry.h"

namespace {

const QColor kOutlineBlue = QColor::fromRgba(0xFF62BBED);
const QColor kCancelRed = QColor::fromRgba(0xFFCE758D);
const QColor kConfirmGreen = QColor::fromRgba(0xFF409987);
const QColor kWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kAlmostClear = QColor::fromRgba(0x01000000);

QPen RoundPen(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPointF ToQt(EditorPoint point) { return {point.x, point.y}; }

// One edge of the outline from one handle centre to the next.
void DrawDashedEdge(QPainter& painter, QPointF from, QPointF to, double s, std::int32_t dpi) {
  const QPointF along = to - from;
  const double length = std::hypot(along.x(), along.y());
  // Handles that coincide leave no direction, and the division below would be by zero.
  if (length <= 0) return;
  const QPointF unit = along / length;
  const EdgeDashes dashes = DashesAlongEdge(length, dpi);
  for (int i = 0; i < dashes.count; ++i) {
    // Dash centres lie at first, first + step and so on from the start, and each dash reaches 4
    // units to both sides.
    const QPointF centre = from + unit * (dashes.first + dashes.step * i);
    const QLineF dash(centre - unit * 4 * s, centre + unit * 4 * s);
    // The white stroke on top is narrower, which leaves a blue rim of (4.8 - 2.3) / 2 = 1.25 units
    // around it.
    painter.setPen(RoundPen(kOutlineBlue, 4.8 * s));
    painter.drawLine(dash);
    painter.setPen(RoundPen(kWhite, 2.3 * s));
    painter.drawLine(dash);
  }
}

void DrawButton(QPainter& painter, QPointF centre, const QColor& fill, double s) {
  painter.setPen(QPen(kWhite, 1.5 * s));
  painter.setBrush(fill);
  // The pen is centred on the circle, so the button reaches 14 + 0.75 = 14.75 units from its
  // centre.
  painter.drawEllipse(centre, 14 * s, 14 * s);
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

QImage DrawResizeEditor(std::int32_t w, std::int32_t h, std::int32_t dpi) {
  if (w <= 0 || h <= 0) return {};
  const std::int32_t height = EditorWindowRect({0, 0, w, h}, dpi).height();
  QImage picture(w, height, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return {};
  // A new QImage holds uninitialised pixels, so it must be cleared before painting.
  picture.fill(Qt::transparent);

  QPainter painter(&picture);
  // Covers the frame but not the button strip, which stays fully transparent around the buttons.
  painter.fillRect(QRect(0, 0, w, h), kAlmostClear);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = DesignScale(dpi);

  const QPointF topLeft = ToQt(PartCentre(kPartTopLeft, w, h, dpi));
  const QPointF topRight = ToQt(PartCentre(kPartTopRight, w, h, dpi));
  const QPointF bottomLeft = ToQt(PartCentre(kPartBottomLeft, w, h, dpi));
  const QPointF bottomRight = ToQt(PartCentre(kPartBottomRight, w, h, dpi));
  // Opposite edges are drawn in the same direction, so their dashes line up.
  DrawDashedEdge(painter, topLeft, topRight, s, dpi);
  DrawDashedEdge(painter, bottomLeft, bottomRight, s, dpi);
  DrawDashedEdge(painter, topLeft, bottomLeft, s, dpi);
  DrawDashedEdge(painter, topRight, bottomRight, s, dpi);

  painter.setPen(QPen(kOutlineBlue, 1.6 * s));
  painter.setBrush(kWhite);
  for (const QPointF& centre : {topLeft, topRight, bottomLeft, bottomRight}) painter.drawEllipse(centre, 5.2 * s, 5.2 * s);

  const QPointF cancel = ToQt(PartCentre(kPartCancel, w, h, dpi));
  const QPointF confirm = ToQt(PartCentre(kPartConfirm, w, h, dpi));
  DrawButton(painter, cancel, kCancelRed, s);
  DrawButton(painter, confirm, kConfirmGreen, s);

  painter.setPen(RoundPen(kWhite, 2.4 * s));
  painter.drawLine(cancel + QPointF(-4 * s, -4 * s), cancel + QPointF(4 * s, 4 * s));
  painter.drawLine(cancel + QPointF(-4 * s, 4 * s), cancel + QPointF(4 * s, -4 * s));
  // y grows downwards: the tick starts at the left, drops to its lowest point and rises to the
  // right.
  const QPointF tick[] = {confirm + QPointF(-6 * s, 0), confirm + QPointF(-2 * s, 4 * s),
                          confirm + QPointF(6 * s, -5 * s)};
  painter.drawPolyline(tick, 3);

  // Painting has to end before the picture is handed on.
  if (!painter.end()) return {};
  return picture;
}
