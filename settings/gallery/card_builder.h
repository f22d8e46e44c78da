#pragma once
// The gallery's cards: one per skin of the catalogue listing, then one per personal skin of the
// library whose base skin is listed.
#include <QHash>
#include <QList>

#include "settings/gallery/skin_card.h"
#include "settings/library/skin_collection.h"
#include "settings/preview/catalog_skin.h"

// Built-in cards found in `keep` (by id) are reused, so they keep their thumbnails; personal cards
// are always new. Without a library the built-in skins show their own shapes and there are no
// personal cards.
CardList BuildCards(const QList<CatalogSkin>& listing, const SkinCollection* library,
                    const QHash<QString, SkinCardPtr>& keep);
