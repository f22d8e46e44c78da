// purrkey-face-style-shapes: one line per face-style picture, "<prefix>-<choice>.png <shape text>
// <x,y,w,h>": the default cat with that one style parameter at the choice's value, and the part of
// a 480 × 300 face close-up the picture shows.
// purrkey-face-style-shapes --crop IN.png OUT.png x,y,w,h: cuts that part out, 192 × 120.
#include <QImage>
#include <QString>
#include <cstdio>

#include "pet/skins/shape.h"
#include "settings/shape/shape_fields.h"

namespace {

// Where the styles show on the close-up: the eyes, or the nose and mouth.
const char* RegionOf(const QString& prefix) { return prefix == QStringLiteral("mouth") ? "160,190,160,100" : "125,137,230,144"; }

int Crop(const char* in, const char* out, const char* region) {
  int x = 0, y = 0, w = 0, h = 0;
  QImage image(QString::fromLocal8Bit(in));
  if (image.isNull() || std::sscanf(region, "%d,%d,%d,%d", &x, &y, &w, &h) != 4) {
    std::fprintf(stderr, "purrkey-face-style-shapes: cannot read %s or the region %s\n", in, region);
    return 1;
  }
  const QImage picture = image.copy(x, y, w, h).scaled(192, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture.save(QString::fromLocal8Bit(out)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && QString::fromLatin1(argv[1]) == QStringLiteral("--crop")) return Crop(argv[2], argv[3], argv[4]);
  for (const ShapeField& field : ShapeFields()) {
    const std::optional<FaceStyleChoices> choices = FaceStyleChoicesOf(field.key);
    if (!choices || choices->prefix.isEmpty()) continue;
    for (int i = 0; i < choices->labels.size(); ++i) {
      Shape shape = DefaultShape();
      shape[static_cast<std::size_t>(field.index)] = field.minimum + i * field.step;
      std::printf("%s-%d.png %s %s\n", choices->prefix.toUtf8().constData(), i, FormatShapeText(shape).c_str(),
                  RegionOf(choices->prefix));
    }
  }
}
