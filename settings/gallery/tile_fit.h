#pragma once
// Five columns of tiles that fill the grid's width in whole device pixels, and a thumbnail height
// that lets about three rows show.
struct TileFit {
  double itemWidth = 0;   // logical pixels
  double padding = 0;     // left and right of the grid, logical pixels
  double imageHeight = 0;
  double itemHeight = 0;
};

inline constexpr int kTileColumns = 5;
// The tile's name line and spacing below the image, logical pixels.
inline constexpr double kTileTextHeight = 28;

// Nothing to fit (all zero) for a grid narrower than the columns or without height.
TileFit FitTiles(double gridWidth, double gridHeight, double scale);
