#pragma once
// Which tiles the gallery shows and in what order: the view (built-in, personal, favourites), the
// breed filter and the search, with the breed menu, the count and the empty state they imply.
#include <QSet>
#include <QString>
#include <vector>

#include "settings/gallery/skin_card.h"

enum class GalleryView { BuiltIn = 0, Personal = 1, Favorites = 2 };

struct GalleryQuery {
  GalleryView view = GalleryView::BuiltIn;
  QString breedFilter;  // a breed display name, or empty for all breeds
  QString search;       // the search box's text as typed
};

struct BreedMenuEntry {
  QString label;  // the breed display name; empty for the "all breeds" entry
  QString text;   // as the menu shows it, with the count
};

struct GalleryFilterResult {
  CardList tiles;
  std::vector<BreedMenuEntry> breedMenu;
  int breedMenuIndex = 0;
  bool searching = false;
  // How the three view buttons show: pressed only without a search.
  bool builtInPressed = false;
  bool personalPressed = false;
  bool favoritesPressed = false;
  QString countText;
  // Shown only without tiles.
  QString emptyText;
  QString emptyButton;
};

// The card's name, group, nickname, ids, description and breed contain `text`, ignoring case.
bool Matches(const SkinCard& card, const QString& text);

GalleryFilterResult FilterCards(const CardList& cards, const QSet<QString>& favorites, const GalleryQuery& query);
