// purrkey-face-style-shapes: one line per face-style picture, "<prefix>-<choice>.png <shape text>":
// the default cat with that one style parameter at the choice's value.
#include <cstdio>

#include "pet/skins/shape.h"
#include "settings/shape/shape_fields.h"

int main() {
  for (const ShapeField& field : ShapeFields()) {
    const std::optional<FaceStyleChoices> choices = FaceStyleChoicesOf(field.key);
    if (!choices || choices->prefix.isEmpty()) continue;
    for (int i = 0; i < choices->labels.size(); ++i) {
      Shape shape = DefaultShape();
      shape[static_cast<std::size_t>(field.index)] = field.minimum + i * field.step;
      std::printf("%s-%d.png %s\n", choices->prefix.toUtf8().constData(), i, FormatShapeText(shape).c_str());
    }
  }
}
