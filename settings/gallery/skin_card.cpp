/*
 * Words the texts for a card's tile and star, and updates the three marks while reporting which of
 * them differ.
 */
#include "settings/gallery/skin_card.h"

QString SkinCard::favoriteLabel() const {
  return (favorite ? QStringLiteral("取消收藏") : QStringLiteral("收藏")) + QStringLiteral("「") + name + QStringLiteral("」");
}

QString SkinCard::tileLabel() const {
  return name + (selected ? QStringLiteral("，已选中") : QString()) + (active ? QStringLiteral("，正在使用") : QString());
}

SkinCard::Changes SkinCard::Mark(bool isSelected, bool isActive, bool isFavorite) {
  Changes changes;
  // Compared before the assignments below; after them no difference would be left to report.
  changes.marks = isSelected != selected || isActive != active;
  changes.favorite = isFavorite != favorite;
  selected = isSelected;
  active = isActive;
  favorite = isFavorite;
  return changes;
}
