/*
 * Loads the glyph picture from the program's resources and holds the glyph cell table against it,
 * first cell by cell and then over the whole picture.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "pet/behaviour/key_glyph_cells.h"
#include "platform/program_resources.h"

namespace {

// A missing or unreadable resource gives a null image, whose size then fails the first assertion
// of the test.
QImage LoadAtlas() {
  const std::optional<std::string> bytes = LoadProgramResource("207.png");
  if (!bytes) return {};
  return QImage::fromData(QByteArray::fromStdString(*bytes), "PNG").convertToFormat(QImage::Format_RGB888);
}

// The cell table must match the picture: cells inside it and apart, ink only inside cells, a clear
// border inside every cell, fill in every glyph, and channel sums that never pass 255.
TEST(KeyGlyphAtlas, CellTableMatchesThePicture) {
  const QImage atlas = LoadAtlas();
  ASSERT_EQ(atlas.size(), QSize(kKeyInkAtlasWidth, kKeyInkAtlasHeight));
  // Holds the glyph that claims each pixel, or -1. The first pass uses it to find overlaps, the
  // second to find ink outside the cells.
  std::vector<int> owner(kKeyInkAtlasWidth * kKeyInkAtlasHeight, -1);
  for (int glyph = 0; glyph < kKeyGlyphCount; ++glyph) {
    const GlyphCell& cell = GlyphCellTable[glyph];
    // A clear border on both sides takes two pixels, so a narrower cell would have no room for
    // ink.
    ASSERT_GT(cell.width, 2) << glyph;
    ASSERT_LE(cell.x + cell.width, kKeyInkAtlasWidth) << glyph;
    ASSERT_LE(cell.y + cell.height, kKeyInkAtlasHeight) << glyph;
    int fill = 0;
    for (int y = cell.y; y < cell.y + cell.height; ++y) {
      for (int x = cell.x; x < cell.x + cell.width; ++x) {
        ASSERT_EQ(owner[y * kKeyInkAtlasWidth + x], -1) << glyph << " overlaps " << owner[y * kKeyInkAtlasWidth + x];
        owner[y * kKeyInkAtlasWidth + x] = glyph;
        const bool border = x == cell.x || y == cell.y || x + 1 == cell.x + cell.width || y + 1 == cell.y + cell.height;
        // The mask used on this value drops the alpha byte, which is 255 in an image without
        // alpha.
        const QRgb pixel = atlas.pixel(x, y);
        if (border) EXPECT_EQ(pixel & 0xFFFFFF, 0u) << glyph << " at " << x << "," << y;
        fill = std::max(fill, qRed(pixel));
      }
    }
    EXPECT_EQ(fill, 255) << glyph;
  }
  for (int y = 0; y < kKeyInkAtlasHeight; ++y) {
    for (int x = 0; x < kKeyInkAtlasWidth; ++x) {
      const QRgb pixel = atlas.pixel(x, y);
      // Recolouring uses the channel sum as alpha, so a larger sum would not fit a byte.
      ASSERT_LE(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 255) << x << "," << y;
      if (owner[y * kKeyInkAtlasWidth + x] < 0) ASSERT_EQ(pixel & 0xFFFFFF, 0u) << x << "," << y;
    }
  }
}

}  // namespace
