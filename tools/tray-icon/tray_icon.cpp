// The cat's face for the tray and the window icon, in the built-in cat's colours with the navy
// outline, drawn on a 256-pixel canvas and scaled down to 64 pixels.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kOutline = QColor::fromRgbF(0.094f, 0.122f, 0.184f);
const QColor kFur = QColor::fromRgbF(0.625f, 0.65f, 0.738f);
const QColor kCream = QColor::fromRgbF(1.0f, 0.912f, 0.77f);
const QColor kInnerEar = QColor(0xF2, 0xB8, 0xB5);
const QColor kIris = QColor(0xE8, 0xB9, 0x3C);
const QColor kNose = QColor(0xE8, 0x8A, 0x90);

QPainterPath Ear(double side) {
  QPainterPath ear;
  ear.moveTo(128 + side * 28, 78);
  ear.quadTo(128 + side * 70, 20, 128 + side * 88, 26);
  ear.quadTo(128 + side * 100, 60, 128 + side * 98, 110);
  ear.closeSubpath();
  return ear;
}

QPainterPath InnerEar(double side) {
  QPainterPath ear;
  ear.moveTo(128 + side * 44, 80);
  ear.quadTo(128 + side * 72, 42, 128 + side * 84, 44);
  ear.quadTo(128 + side * 90, 68, 128 + side * 88, 98);
  ear.closeSubpath();
  return ear;
}

void DrawFace(QPainter& p) {
  const QPen outline(kOutline, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(outline);
  for (double side : {-1.0, 1.0}) {
    p.setBrush(kFur);
    p.drawPath(Ear(side));
  }
  p.setBrush(kFur);
  p.drawEllipse(QRectF(22, 62, 212, 170));
  p.setPen(Qt::NoPen);
  for (double side : {-1.0, 1.0}) {
    p.setBrush(kInnerEar);
    p.drawPath(InnerEar(side));
  }
  p.setBrush(kCream);
  p.drawEllipse(QRectF(74, 150, 108, 74));
  for (double side : {-1.0, 1.0}) {
    const QRectF eye(128 + side * 46 - 19, 118, 38, 44);
    p.setPen(QPen(kOutline, 6));
    p.setBrush(kIris);
    p.drawEllipse(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QRectF(eye.center().x() - 8, eye.top() + 8, 16, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(eye.center().x() - 10, eye.top() + 9, 9, 9));
  }
  QPainterPath nose;
  nose.moveTo(116, 168);
  nose.quadTo(128, 162, 140, 168);
  nose.quadTo(136, 180, 128, 182);
  nose.quadTo(120, 180, 116, 168);
  p.setBrush(kNose);
  p.setPen(QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(nose);
  QPainterPath mouth;
  mouth.moveTo(108, 190);
  mouth.quadTo(118, 202, 128, 188);
  mouth.quadTo(138, 202, 148, 190);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOutline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(mouth);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: purrkey-tray-icon OUTPUT.png\n");
    return 2;
  }
  QImage canvas(256, 256, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawFace(painter);
  painter.end();
  const QImage icon = canvas.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
