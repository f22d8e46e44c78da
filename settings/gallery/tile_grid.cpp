/*
 * Places the shown tiles row by row on one content widget and answers scrolling, visibility and
 * keyboard questions from their order and geometry. ShowTiles replaces the list and a resize keeps
 * it; both run Relayout before they emit RealisedChanged, so a listener asking for the realised
 * tiles gets the new positions. Scrolling moves no tile within the content and only emits the
 * signal. Paging and the extra realised row read the fit stored by the last layout.
 */
#include "settings/gallery/tile_grid.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "settings/gallery/skin_tile.h"

TileGrid::TileGrid(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setObjectName(QStringLiteral("GalleryArea"));
  setAccessibleName(QStringLiteral("皮肤列表"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar that is always there keeps the viewport width, and so the column width, independent of
  // how many rows there are.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setWidgetResizable(false);
  content_->setObjectName(QStringLiteral("TileArea"));
  setWidget(content_);
}

void TileGrid::ShowTiles(const std::vector<SkinTile*>& tiles) {
  // This walks the previous list, so a tile must stay alive until a later call has dropped it.
  for (SkinTile* tile : shown_)
    if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) tile->hide();
  shown_ = tiles;
  for (SkinTile* tile : shown_) {
    // Qt hides a widget when it is reparented, hence the show() after the layout. Tab order also
    // needs both widgets in the same window.
    if (tile->parentWidget() != content_) tile->setParent(content_);
  }
  // Tab order follows the shown order: tile, its star, the next tile.
  for (std::size_t i = 0; i + 1 < shown_.size(); ++i) {
    setTabOrder(shown_[i], shown_[i]->star());
    setTabOrder(shown_[i]->star(), shown_[i + 1]);
  }
  Relayout();
  for (SkinTile* tile : shown_) tile->show();
  emit RealisedChanged();
}

void TileGrid::Relayout() {
  const double scale = devicePixelRatioF();
  const double width = viewport()->width();
  const double height = viewport()->height();
  fit_ = FitTiles(width, height, scale);
  // Without a usable fit the tiles keep their old geometry.
  if (fit_.itemWidth <= 0) return;
  const int rows = static_cast<int>((shown_.size() + kTileColumns - 1) / kTileColumns);
  // Tiles sit on whole device pixels: positions are computed in device pixels and divided back.
  auto logical = [scale](double pixels) { return static_cast<int>(std::round(pixels / scale)); };
  const double itemPixels = std::round(fit_.itemWidth * scale);
  const double heightPixels = std::round(fit_.itemHeight * scale);
  const double paddingPixels = std::round(fit_.padding * scale);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const int column = static_cast<int>(i % kTileColumns), row = static_cast<int>(i / kTileColumns);
    const double x = paddingPixels + column * itemPixels, y = row * heightPixels;
    // Sizes are differences of rounded edges, so neighbours neither gap nor overlap. At scale 1.5
    // with 200-pixel columns and 1 pixel of padding, the edges fall on 1, 134, 267 and 401, giving
    // widths of 133, 133 and 134.
    shown_[i]->setGeometry(logical(x), logical(y), logical(x + itemPixels) - logical(x),
                           logical(y + heightPixels) - logical(y));
    shown_[i]->SetImageHeight(static_cast<int>(std::floor(fit_.imageHeight)));
  }
  content_->resize(static_cast<int>(width), std::max(logical(rows * heightPixels), 1));
}

void TileGrid::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  Relayout();
  emit RealisedChanged();
}

void TileGrid::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  emit RealisedChanged();
}

void TileGrid::ScrollTo(SkinTile* tile) {
  if (tile == nullptr || fit_.itemHeight <= 0) {
    verticalScrollBar()->setValue(0);
    return;
  }
  ensureWidgetVisible(tile, 0, 0);
}

std::vector<SkinTile*> TileGrid::TilesWithin(int extraBelow) const {
  std::vector<SkinTile*> tiles;
  const int top = verticalScrollBar()->value();
  // The scroll value is the viewport's top in content coordinates, the same ones the tiles'
  // geometry uses.
  const int bottom = top + viewport()->height() + extraBelow;
  for (SkinTile* tile : shown_)
    if (tile->geometry().bottom() >= top && tile->geometry().top() < bottom) tiles.push_back(tile);
  return tiles;
}

std::vector<SkinTile*> TileGrid::RealisedTiles() const { return TilesWithin(static_cast<int>(fit_.itemHeight)); }

std::vector<SkinTile*> TileGrid::VisibleTiles() const { return TilesWithin(0); }

void TileGrid::Navigate(SkinTile* tile, int key) {
  const auto it = std::find(shown_.begin(), shown_.end(), tile);
  if (it == shown_.end()) return;
  const int count = static_cast<int>(shown_.size());
  const int index = static_cast<int>(it - shown_.begin());
  // Both minimums matter: one avoids dividing by zero before a fit exists, the other lets the page
  // keys move when less than a row fits.
  const int pageRows = std::max(1, static_cast<int>(viewport()->height() / std::max(1.0, fit_.itemHeight)));
  int target = index;
  switch (key) {
    case Qt::Key_Left: target = index - 1; break;
    case Qt::Key_Right: target = index + 1; break;
    case Qt::Key_Up: target = index - kTileColumns; break;
    case Qt::Key_Down: target = index + kTileColumns; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    // Stops at the top row of the same column: from index 7 with three rows a page, max(2, -8)
    // gives 2.
    case Qt::Key_PageUp: target = std::max(index % kTileColumns, index - pageRows * kTileColumns); break;
    case Qt::Key_PageDown: target = index + pageRows * kTileColumns; break;
    default: return;
  }
  // Down from the last row lands on the last tile; other moves past an end stay put.
  if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && target >= count && index / kTileColumns < (count - 1) / kTileColumns)
    target = count - 1;
  // With 12 tiles, Down from index 8 aims at 13 and lands on 11, as a row follows; from 10 it aims
  // at 15 and the focus stays.
  if (target < 0 || target >= count) return;
  shown_[target]->setFocus(Qt::TabFocusReason);
  ensureWidgetVisible(shown_[target], 0, 8);
}
