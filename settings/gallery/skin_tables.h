#pragma once
// The gallery's fixed tables: breed groups with their display names, the featured skins that lead
// the built-in view, and the nicknames a search also finds.
#include <QString>
#include <span>

struct BreedName {
  const char* key;
  QString name;
};

// In display order; "other" (经典与特色) and "imported" (导入皮肤) close the list.
std::span<const BreedName> BreedNames();
// The display name of a breed key, or an empty text for a key not in the table.
QString BreedNameOf(const QString& key);

// Featured rank of a skin id: 0 first; kUnfeaturedRank for every other skin.
inline constexpr int kUnfeaturedRank = 12;
int FeaturedRank(const QString& id);

// The short name people search for, by breed key ("british" → 英短); empty for most breeds.
QString BreedNickname(const QString& breed);
