/*
 * Splits the grid's width into equal whole-pixel columns and bounds the image height by the tile's
 * width.
 */
#include "settings/gallery/tile_fit.h"

#include <algorithm>
#include <cmath>

TileFit FitTiles(double gridWidth, double gridHeight, double scale) {
  TileFit fit;
  if (gridWidth < kTileColumns || gridHeight <= 0 || scale <= 0) return fit;
  const long long pixels = static_cast<long long>(std::floor(gridWidth * scale));
  fit.itemWidth = static_cast<double>(pixels / kTileColumns) / scale;
  // 1003 device pixels give columns of 200, a remainder of 3 and 1 pixel of padding.
  fit.padding = std::floor(static_cast<double>(pixels % kTileColumns) * 0.5) / scale;
  const double a = std::max(1.0, fit.itemWidth - 8);
  fit.imageHeight = std::clamp(gridHeight / 3 - kTileTextHeight, 0.86 * a, 0.96 * a);
  fit.itemHeight = std::floor(fit.imageHeight) + kTileTextHeight;
  return fit;
}
