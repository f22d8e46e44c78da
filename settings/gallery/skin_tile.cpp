/*
 * Paints one gallery card as a button and turns clicks, double clicks and keys into signals that
 * carry the tile, leaving the reaction to whoever is connected. The tile shares its card by
 * pointer and reads it again at each paint, but names, tooltip and star are copied out, so Refresh
 * has to run after the card changes. The star is a child button, drawn while the tile is hovered
 * or the star has focus. The thumbnail is scaled to device pixels and cached between paints.
 */
#include "settings/gallery/skin_tile.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "settings/app/theme.h"
#include "settings/gallery/tile_fit.h"

namespace {

constexpr int kMargin = 4;      // around the card, so neighbouring cards have 8 between them
constexpr double kRadius = 8;
constexpr int kStarSize = 28;

// Lightness runs from 0 to 255, so a window colour in the lower half selects the dark set of
// colours.
const ThemeColors& ColorsOf(const QWidget* widget) {
  return ThemeColorsFor(widget->palette().color(QPalette::Window).lightness() < 128);
}

// Ten corners 36 degrees apart, alternating between the outer and inner radius. The first lies at
// -90 degrees, which points up because y grows downwards. The radii come from the width alone: a
// box 14 wide gives 7 and 3.15.
QPainterPath StarPath(const QRectF& box) {
  QPainterPath path;
  const QPointF centre = box.center();
  const double outer = box.width() / 2, inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

SkinTile::SkinTile(SkinCardPtr card, QWidget* parent) : QAbstractButton(parent), card_(std::move(card)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  star_ = new FavoriteStar(this);
  connect(star_, &FavoriteStar::clicked, this, [this] { emit FavoriteClicked(this); });
  connect(star_, &FavoriteStar::FocusChanged, this, &SkinTile::UpdateStar);
  connect(this, &QAbstractButton::clicked, this, [this] { emit Picked(this); });
  Refresh();
}

void SkinTile::Refresh() {
  setObjectName(card_->tileId());
  setAccessibleName(card_->tileLabel());
  setToolTip(card_->description.isEmpty() ? card_->name : card_->name + u'\n' + card_->description);
  star_->setObjectName(card_->favoriteId());
  star_->setAccessibleName(card_->favoriteLabel());
  // A click has already toggled the checkable star by itself; this puts it back in line with the
  // card. setChecked does not emit clicked, so a refresh cannot raise FavoriteClicked.
  star_->setChecked(card_->favorite);
  UpdateStar();
  update();
}

void SkinTile::SetImageHeight(int height) {
  if (height == imageHeight_) return;
  imageHeight_ = height;
  update();
}

QRectF SkinTile::ImageRect() const {
  return QRectF(kMargin, kMargin, width() - 2 * kMargin, imageHeight_);
}

void SkinTile::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // Four pixels inside the card's top right corner: in a tile 200 wide the star spans 164 to 192
  // and the card ends at 196.
  star_->setGeometry(width() - kMargin - kStarSize - 4, kMargin + 4, kStarSize, kStarSize);
}

void SkinTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  // Moving on to the star sends the tile no leave event, since the star is its child, so the star
  // stays drawn under the pointer.
  UpdateStar();
  update();
  QAbstractButton::enterEvent(event);
}

void SkinTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  UpdateStar();
  update();
  QAbstractButton::leaveEvent(event);
}

void SkinTile::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void SkinTile::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

void SkinTile::UpdateStar() { star_->SetShown(hovered_ || star_->hasFocus()); }

void SkinTile::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Picked goes first, so the tile is offered for selection before the apply request arrives.
      // Space falls through to the base class, where it works as a click.
      emit Picked(this);
      emit ApplyRequested(this);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // Taken here because the base class would handle the arrow keys itself and move the focus on
      // its own.
      emit NavigationKey(this, event->key());
      return;
    default:
      QAbstractButton::keyPressEvent(event);
  }
}

void SkinTile::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of the pair has already emitted Picked, so receivers get it twice. The left
  // double click is kept from the base class, which therefore does not count the button as pressed
  // and emits no further clicked on release.
  if (event->button() != Qt::LeftButton) return QAbstractButton::mouseDoubleClickEvent(event);
  emit Picked(this);
  emit ApplyRequested(this);
}

const QPixmap& SkinTile::ScaledPreview(const QSize& pixels) {
  const qint64 key = card_->preview.cacheKey();
  // Rescaled only when the wanted pixel size or the image changes; the cache key tells a new
  // thumbnail from an old one of the same size. The preview must not be null, which paintEvent
  // checks first.
  if (scaled_.isNull() || scaled_.size() != pixels || scaledFrom_ != key) {
    scaled_ = QPixmap::fromImage(card_->preview.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaledFrom_ = key;
  }
  return scaled_;
}

void SkinTile::paintEvent(QPaintEvent*) {
  const ThemeColors& colors = ColorsOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(kMargin, kMargin, width() - 2 * kMargin, height() - 2 * kMargin);

  painter.setPen(Qt::NoPen);
  painter.setBrush(hovered_ ? colors.hover : colors.surface);
  painter.drawRoundedRect(card, kRadius, kRadius);

  // The thumbnail, fitted into the image area and drawn at the device's own pixels.
  const QRectF image = ImageRect();
  QPainterPath imageClip;
  imageClip.addRoundedRect(image, kRadius, kRadius);
  painter.save();
  painter.setClipPath(imageClip);
  painter.fillRect(image, colors.backdrop);
  if (!card_->preview.isNull()) {
    // Filled by height (the render has room at its sides), so the cat is as large as the area allows.
    const QSizeF source = card_->preview.size();
    // The larger factor covers the whole area and the clip cuts the excess. A 400 by 200 render in
    // a 160 by 120 area takes 0.6, not 0.4, is drawn 240 by 120 and loses 40 at each side.
    const double fit = std::max(image.width() / source.width(), image.height() / source.height());
    const QSizeF drawn = source * fit;
    const QRectF target(image.center().x() - drawn.width() / 2, image.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    const double ratio = devicePixelRatioF();
    const QSize pixels(qRound(target.width() * ratio), qRound(target.height() * ratio));
    QPixmap pixmap = ScaledPreview(pixels);
    pixmap.setDevicePixelRatio(ratio);
    // Snapped to whole device pixels, so the pixmap is not blurred by resampling: at ratio 1.5 a
    // left edge of 10.5 is 15.75 pixels, rounded to 16.
    const QPointF at(std::round(target.left() * ratio) / ratio, std::round(target.top() * ratio) / ratio);
    painter.drawPixmap(at, pixmap);
  } else {
    // Still rendering: three quiet dots.
    painter.setBrush(colors.border);
    const QPointF centre = image.center();
    for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF(centre.x() + i * 12, centre.y()), 3, 3);
  }
  painter.restore();

  if (card_->active) {
    const QString text = QStringLiteral("使用中");
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The offset of 12 less the 4 of extra height leaves the badge 8 above the image's bottom
    // edge.
    const QRectF badge(image.left() + 8, image.bottom() - metrics.height() - 12, metrics.horizontalAdvance(text) + 16,
                       metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.accent);
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setPen(colors.accentText);
    painter.drawText(badge, Qt::AlignCenter, text);
  }

  // Name under the thumbnail.
  QFont nameFont = font();
  if (card_->selected) nameFont.setWeight(QFont::DemiBold);
  painter.setFont(nameFont);
  painter.setPen(colors.text);
  const QRectF nameBox(card.left() + 8, image.bottom(), card.width() - 16, card.bottom() - image.bottom());
  painter.drawText(nameBox, Qt::AlignCenter,
                   QFontMetricsF(nameFont).elidedText(card_->name, Qt::ElideRight, nameBox.width()));

  if (card_->selected) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.accent, 2.5));
    // Inset by half the pen's width, so the stroke stays within the card's edge.
    painter.drawRoundedRect(card.adjusted(1.25, 1.25, -1.25, -1.25), kRadius - 1, kRadius - 1);
    // A check mark in the image's top left corner.
    const QRectF mark(image.left() + 6, image.top() + 6, 22, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.accent);
    painter.drawEllipse(mark);
    QPainterPath check;
    check.moveTo(mark.left() + 6, mark.center().y() + 0.5);
    check.lineTo(mark.left() + 9.5, mark.bottom() - 7);
    check.lineTo(mark.right() - 5.5, mark.top() + 7);
    painter.setPen(QPen(colors.accentText, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
  } else {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.border, 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  }

  if (hasFocus()) {
    // The focus ring sits outside the card, in the text colour, so it never reads as the selection.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.text, 2, Qt::DashLine));
    // A pen of 2 centred 1 inside the tile covers its outer 2 pixels, leaving 2 clear before the
    // card.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius + 2, kRadius + 2);
  }
}

FavoriteStar::FavoriteStar(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

// Switches only the painting. The widget stays in place, so it can still be clicked or reached by
// keyboard, and gaining focus makes it appear.
void FavoriteStar::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  update();
}

void FavoriteStar::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  emit FocusChanged();
}

void FavoriteStar::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  emit FocusChanged();
}

void FavoriteStar::paintEvent(QPaintEvent*) {
  if (!shown_) return;
  const ThemeColors& colors = ColorsOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(hasFocus() ? QPen(colors.text, 2) : Qt::NoPen);
  QColor disc = colors.surface;
  disc.setAlphaF(0.92);
  painter.setBrush(disc);
  painter.drawEllipse(box);
  const QPainterPath star = StarPath(box.adjusted(6, 6, -6, -5));
  const bool favourite = isChecked();
  painter.setPen(QPen(favourite ? QColor(0xE0, 0x9A, 0x1F) : colors.mutedText, 1.5, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  painter.setBrush(favourite ? QColor(0xF5, 0xB7, 0x31) : Qt::transparent);
  painter.drawPath(star);
}
