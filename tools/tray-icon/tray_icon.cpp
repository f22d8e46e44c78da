// The cat's face for the tray, the window and the application menus, in the built-in cat's colours
// with the navy outline. Each size is drawn for its own pixel grid: below 32 pixels the face keeps
// only what still reads (solid eyes with one catch-light, a nose, heavier outlines), so the eyes
// never blur into smudges. Writes 101.png (the program's 64-pixel icon), 101-<size>.png for the
// themed sizes and 101.svg, the scalable form.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cstdio>
#include <string>

namespace {

const QColor kOutline = QColor::fromRgbF(0.094f, 0.122f, 0.184f);
const QColor kFur = QColor::fromRgbF(0.625f, 0.65f, 0.738f);
const QColor kCream = QColor::fromRgbF(1.0f, 0.912f, 0.77f);
const QColor kInnerEar = QColor(0xF2, 0xB8, 0xB5);
const QColor kIris = QColor(0xE8, 0xB9, 0x3C);
const QColor kNose = QColor(0xE8, 0x8A, 0x90);

// 64 is 101.png itself.
constexpr int kThemedSizes[] = {16, 22, 24, 32, 48, 128, 256};

// How much of the face a size can carry.
struct Detail {
  double outline;      // stroke of the head and ears, in canvas units (the canvas is 256 wide)
  bool innerEars;
  bool irises;         // iris ring with a slit pupil, or a solid dark eye
  bool catchLights;
  bool mouth;
};

Detail DetailFor(int size) {
  const double pixel = 256.0 / size;  // one output pixel in canvas units
  if (size >= 48) return {9.0, true, true, true, true};
  if (size >= 32) return {1.5 * pixel, true, true, true, true};
  if (size >= 22) return {1.25 * pixel, true, false, true, false};
  return {1.1 * pixel, false, false, size >= 16, false};
}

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

void DrawEye(QPainter& p, double side, const Detail& detail, int size) {
  const double pixel = 256.0 / size;
  if (detail.irises) {
    const QRectF eye(128 + side * 46 - 19, 118, 38, 44);
    p.setPen(QPen(kOutline, std::max(6.0, pixel)));
    p.setBrush(kIris);
    p.drawEllipse(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QRectF(eye.center().x() - 8, eye.top() + 8, 16, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(eye.center().x() - 10, eye.top() + 9, 9, 9));
    return;
  }
  // A solid eye three to four pixels wide and four to five tall, centred on whole pixels.
  const double width = (size >= 22 ? 3.5 : 3.0) * pixel, height = (size >= 22 ? 4.5 : 4.0) * pixel;
  const double cx = std::round((128 + side * 46) / pixel) * pixel;
  const double cy = std::round(140 / pixel) * pixel;
  p.setPen(Qt::NoPen);
  p.setBrush(kOutline);
  p.drawEllipse(QRectF(cx - width / 2, cy - height / 2, width, height));
  if (detail.catchLights) {
    p.setBrush(Qt::white);
    const double light = 1.3 * pixel;
    p.drawEllipse(QRectF(cx - width / 2 + 0.2 * width, cy - height / 2 + 0.15 * height, light, light));
  }
}

void DrawFace(QPainter& p, int size) {
  const Detail detail = DetailFor(size);
  const QPen outline(kOutline, detail.outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(outline);
  for (double side : {-1.0, 1.0}) {
    p.setBrush(kFur);
    p.drawPath(Ear(side));
  }
  p.setBrush(kFur);
  p.drawEllipse(QRectF(22, 62, 212, 170));
  p.setPen(Qt::NoPen);
  if (detail.innerEars) {
    for (double side : {-1.0, 1.0}) {
      p.setBrush(kInnerEar);
      p.drawPath(InnerEar(side));
    }
  }
  p.setBrush(kCream);
  p.drawEllipse(QRectF(74, 150, 108, 74));
  for (double side : {-1.0, 1.0}) DrawEye(p, side, detail, size);
  QPainterPath nose;
  nose.moveTo(116, 168);
  nose.quadTo(128, 162, 140, 168);
  nose.quadTo(136, 180, 128, 182);
  nose.quadTo(120, 180, 116, 168);
  p.setBrush(kNose);
  p.setPen(detail.mouth ? QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
  p.drawPath(nose);
  if (!detail.mouth) return;
  QPainterPath mouth;
  mouth.moveTo(108, 190);
  mouth.quadTo(118, 202, 128, 188);
  mouth.quadTo(138, 202, 148, 190);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOutline, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(mouth);
}

QImage DrawIcon(int size) {
  // Drawn at four times the size and reduced, so edges are smooth but features keep their grid.
  const int canvasSize = size * 4;
  QImage canvas(canvasSize, canvasSize, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(canvasSize / 256.0, canvasSize / 256.0);
  DrawFace(painter, size);
  painter.end();
  return canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool WriteSvg(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(256, 256));
  svg.setViewBox(QRect(0, 0, 256, 256));
  svg.setTitle(QStringLiteral("Purrkey"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  DrawFace(painter, 256);
  return painter.end();
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: purrkey-tray-icon OUTPUT-FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  if (!Save(DrawIcon(64), folder + QStringLiteral("101.png"))) return 1;
  for (int size : kThemedSizes) {
    if (!Save(DrawIcon(size), folder + QStringLiteral("101-%1.png").arg(size))) return 1;
  }
  if (!WriteSvg(folder + QStringLiteral("101.svg"))) {
    std::fprintf(stderr, "cannot write %s101.svg\n", qPrintable(folder));
    return 1;
  }
  return 0;
}
