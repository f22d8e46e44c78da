/*
 * Turns the catalogue listing and the library into one card list: first the built-in skins in
 * listing order, then the personal ones, which borrow breed, group, description and picture index
 * from their base card. Shapes come from the library's Resolve, with the skin's own shape passed
 * along.
 */
#include "settings/gallery/card_builder.h"

#include "settings/gallery/skin_tables.h"

namespace {

// Imported skins share one group whatever breed they state; a breed without a known name falls
// back to the "other" group.
QString GroupLabelOf(const CatalogSkin& skin, const QString& breed) {
  if (skin.imported) return BreedNameOf(QStringLiteral("imported"));
  const QString name = BreedNameOf(breed);
  return name.isEmpty() ? BreedNameOf(QStringLiteral("other")) : name;
}

// Ids are tried over the whole list before aliases, so an alias on an earlier card cannot hide a
// later card with that very id. If card 1 has alias "x" and card 2 has id "x", "x" gives card 2.
const SkinCard* BaseCardOf(const CardList& builtIn, const QString& baseId) {
  for (const SkinCardPtr& card : builtIn)
    if (card->id == baseId) return card.get();
  for (const SkinCardPtr& card : builtIn)
    if (card->aliases.contains(baseId)) return card.get();
  return nullptr;
}

}  // namespace

CardList BuildCards(const QList<CatalogSkin>& listing, const SkinCollection* library,
                    const QHash<QString, SkinCardPtr>& keep) {
  CardList cards;
  for (const CatalogSkin& skin : listing) {
    // A reused card is the same object, so tiles that point to it see the values refreshed below;
    // value() gives null for an unknown id.
    SkinCardPtr card = keep.value(skin.id);
    if (!card) card = std::make_shared<SkinCard>();
    card->id = skin.id;
    card->name = skin.name;
    card->description = skin.description;
    card->baseId = skin.id;
    card->breed = skin.group.isEmpty() ? skin.id : skin.group;
    card->aliases = skin.alternativeIds;
    card->ownShape = skin.shape;
    card->shape = library ? library->Resolve(skin.id, skin.shape) : skin.shape;
    card->groupLabel = GroupLabelOf(skin, card->breed);
    card->index = skin.index;
    card->imported = skin.imported;
    cards.push_back(std::move(card));
  }
  if (library == nullptr) return cards;
  const CardList builtIn = cards;
  for (const SkinCollection::Item& item : library->items()) {
    const SkinCard* base = BaseCardOf(builtIn, item.baseId);
    // Skipped items stay in the library; the gallery page counts them to tell the user how many
    // lack their base.
    if (base == nullptr) continue;
    auto card = std::make_shared<SkinCard>();
    card->id = item.id;
    card->name = item.name;
    // The base's listed id replaces the stored one, which may be an alias, so later comparisons by
    // id work.
    card->baseId = base->id;
    card->description = base->name + QStringLiteral(" · ") + base->description;
    card->ownShape = base->ownShape;
    card->breed = base->breed;
    card->groupLabel = base->groupLabel;
    card->imported = base->imported;
    card->index = base->index;
    card->shape = library->Resolve(item.id, base->ownShape);
    cards.push_back(std::move(card));
  }
  return cards;
}
