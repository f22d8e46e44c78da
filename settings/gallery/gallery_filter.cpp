/*
 * Works out everything the gallery shows from the cards, the favourites and the query, without
 * touching a widget. Cards first pass the search or the view, then the breed menu is counted, then
 * the breed filter is applied and the rest is ordered. A search replaces the view, so it covers
 * all cards, but the breed filter still narrows its results.
 */
#include "settings/gallery/gallery_filter.h"

#include <QMap>
#include <algorithm>

#include "settings/gallery/skin_tables.h"

namespace {

bool PassesView(const SkinCard& card, GalleryView view, const QSet<QString>& favorites) {
  switch (view) {
    case GalleryView::Personal: return card.personal();
    case GalleryView::Favorites: return favorites.contains(card.id);
    case GalleryView::BuiltIn: break;
  }
  return !card.personal();
}

std::vector<BreedMenuEntry> BreedMenu(const CardList& candidates, const QString& breedFilter) {
  QMap<QString, int> counts;
  for (const SkinCardPtr& card : candidates) ++counts[card->groupLabel];
  std::vector<BreedMenuEntry> menu{{QString(), QStringLiteral("全部品种")}};
  for (const BreedName& breed : BreedNames()) {
    const int count = counts.value(breed.name, 0);
    // The chosen breed stays in the menu even at a count of 0, so the menu can still show what is
    // filtering. With 3 cards in one breed and a filter on another without cards, both are listed,
    // as 3 and 0.
    if (count > 0 || breed.name == breedFilter)
      menu.push_back({breed.name, breed.name + QStringLiteral("（") + QString::number(count) + QStringLiteral("）")});
  }
  return menu;
}

}  // namespace

bool Matches(const SkinCard& card, const QString& text) {
  // The fields are joined by spaces into one text, so a search may also run from the end of one
  // field into the next.
  const QString haystack = QStringList{card.name, card.groupLabel, BreedNickname(card.breed), card.id, card.baseId,
                                       card.description, card.breed}
                               .join(u' ');
  return haystack.contains(text, Qt::CaseInsensitive);
}

GalleryFilterResult FilterCards(const CardList& cards, const QSet<QString>& favorites, const GalleryQuery& query) {
  GalleryFilterResult result;
  const QString search = query.search.trimmed();
  result.searching = !search.isEmpty();
  result.builtInPressed = !result.searching && query.view == GalleryView::BuiltIn;
  result.personalPressed = !result.searching && query.view == GalleryView::Personal;
  result.favoritesPressed = !result.searching && query.view == GalleryView::Favorites;

  CardList candidates;
  for (const SkinCardPtr& card : cards)
    if (result.searching ? Matches(*card, search) : PassesView(*card, query.view, favorites)) candidates.push_back(card);

  // Counted before the breed filter is applied: the numbers say what choosing another breed would
  // show, not what is left under the current one.
  result.breedMenu = BreedMenu(candidates, query.breedFilter);
  for (std::size_t i = 0; i < result.breedMenu.size(); ++i)
    if (result.breedMenu[i].label == query.breedFilter) result.breedMenuIndex = static_cast<int>(i);

  if (!query.breedFilter.isEmpty())
    std::erase_if(candidates, [&](const SkinCardPtr& card) { return card->groupLabel != query.breedFilter; });

  if (!result.searching && query.view == GalleryView::Personal) {
    // Personal skins are shown in the reverse of card order, so the last one in the library comes
    // first.
    std::reverse(candidates.begin(), candidates.end());
  } else if (!result.searching && query.view == GalleryView::BuiltIn && query.breedFilter.isEmpty()) {
    // Featured skins move to the front of the unfiltered built-in view; the stable sort keeps
    // listing order among cards of equal rank.
    std::stable_sort(candidates.begin(), candidates.end(), [](const SkinCardPtr& a, const SkinCardPtr& b) {
      return FeaturedRank(a->id) < FeaturedRank(b->id);
    });
  }

  const int n = static_cast<int>(candidates.size());
  result.countText = result.searching ? QStringLiteral("搜索结果 %1 款").arg(n) : QStringLiteral("共 %1 款皮肤").arg(n);
  if (n == 0) {
    if (result.searching || !query.breedFilter.isEmpty()) {
      // With a search or breed filter the way out is to clear it; otherwise the view itself is
      // empty.
      result.emptyText = QStringLiteral("没有找到匹配的皮肤");
      result.emptyButton = QStringLiteral("清除筛选");
    } else {
      result.emptyText = query.view == GalleryView::Favorites ? QStringLiteral("还没有收藏") : QStringLiteral("还没有自定义皮肤");
      result.emptyButton = QStringLiteral("浏览预设皮肤");
    }
  }
  result.tiles = std::move(candidates);
  return result;
}
