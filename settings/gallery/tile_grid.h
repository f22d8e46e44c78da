#pragma once
// The tiles of the gallery in five columns that fill the width, inside a scroll area; it reports
// which tiles are on screen (the ones whose thumbnails are wanted) and moves the keyboard focus
// between tiles.
#include <QScrollArea>
#include <vector>

#include "settings/gallery/tile_fit.h"

class SkinTile;

class TileGrid : public QScrollArea {
  Q_OBJECT

 public:
  explicit TileGrid(QWidget* parent = nullptr);

  // Shows these tiles in this order (others are hidden, not destroyed).
  void ShowTiles(const std::vector<SkinTile*>& tiles);
  const std::vector<SkinTile*>& tiles() const { return shown_; }
  void ScrollTo(SkinTile* tile);
  // Tiles that intersect the viewport, top left first, with one more row below.
  std::vector<SkinTile*> RealisedTiles() const;
  // Tiles that intersect the viewport.
  std::vector<SkinTile*> VisibleTiles() const;
  const TileFit& fit() const { return fit_; }

  // Moves the focus from `tile` as the key says.
  void Navigate(SkinTile* tile, int key);

 signals:
  // The realised tiles may have changed (scrolled, resized, re-filtered).
  void RealisedChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Relayout();
  std::vector<SkinTile*> TilesWithin(int extraBelow) const;

  QWidget* content_;
  std::vector<SkinTile*> shown_;
  TileFit fit_;
};
