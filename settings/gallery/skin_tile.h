#pragma once
// A gallery tile: the card's thumbnail on a soft backdrop, its name, the selected and in-use
// marks, and the favourite star that shows while the pointer is over the tile or the star has
// the keyboard focus. The tile is a button: clicking picks the skin, double-clicking or Enter
// applies it.
#include <QAbstractButton>
#include <QPixmap>

#include "settings/gallery/skin_card.h"

class FavoriteStar;

class SkinTile : public QAbstractButton {
  Q_OBJECT

 public:
  SkinTile(SkinCardPtr card, QWidget* parent = nullptr);

  const SkinCardPtr& card() const { return card_; }
  // After the card's name, marks, favourite or preview changed.
  void Refresh();
  void SetImageHeight(int height);
  FavoriteStar* star() const { return star_; }
  // The thumbnail as it is drawn now (device pixels), for tests that look at it.
  bool showsPreview() const { return !card_->preview.isNull(); }

 signals:
  void Picked(SkinTile* tile);
  void ApplyRequested(SkinTile* tile);
  void FavoriteClicked(SkinTile* tile);
  // Arrow, Home, End, Page Up and Page Down: the grid moves the focus.
  void NavigationKey(SkinTile* tile, int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRectF ImageRect() const;
  const QPixmap& ScaledPreview(const QSize& pixels);
  void UpdateStar();

  SkinCardPtr card_;
  FavoriteStar* star_;
  int imageHeight_ = 100;
  bool hovered_ = false;
  QPixmap scaled_;
  qint64 scaledFrom_ = 0;  // cache key of the preview the pixmap was made from
};

// The favourite toggle inside a tile: a drawn star, filled when the skin is a favourite.
class FavoriteStar : public QAbstractButton {
  Q_OBJECT

 public:
  explicit FavoriteStar(QWidget* parent);
  void SetShown(bool shown);
  bool shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 signals:
  void FocusChanged();

 private:
  bool shown_ = false;
};
