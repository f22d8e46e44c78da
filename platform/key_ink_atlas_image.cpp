/*
 * Decodes the built-in glyph image into tightly packed RGB rows.
 */
#include "platform/key_ink_atlas_image.h"

#include <QImage>
#include <algorithm>

HRESULT LoadKeyInkAtlas(KeyInkAtlasPixels& atlas) {
  const QImage image = QImage(QStringLiteral(":/rc/207.png")).convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) return E_FAIL;
  atlas.width = image.width();
  atlas.height = image.height();
  atlas.rgb.resize(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height) * 3);
  // QImage pads its rows to 4 bytes: 5 pixels take 15 bytes but 16 in the image, so rows are
  // copied singly.
  for (int y = 0; y < atlas.height; ++y)
    std::copy_n(image.constScanLine(y), atlas.width * 3, atlas.rgb.begin() + static_cast<std::ptrdiff_t>(y) * atlas.width * 3);
  return S_OK;
}
