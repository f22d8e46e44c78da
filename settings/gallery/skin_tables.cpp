/*
 * Finds display names, ranks and nicknames by comparing the key or id with fixed entries, case
 * included. A miss is an ordinary result: an empty text, or kUnfeaturedRank, which sorts after
 * every featured rank.
 */
#include "settings/gallery/skin_tables.h"

#include <array>

namespace {

// Built on the first call and kept until the program exits, so the span BreedNames returns stays
// valid for its callers.
const std::array<BreedName, 17>& Breeds() {
  static const std::array<BreedName, 17> breeds{{
      {"british", QStringLiteral("英国短毛猫")},
      {"american", QStringLiteral("美国短毛猫")},
      {"ragdoll", QStringLiteral("布偶猫")},
      {"domestic", QStringLiteral("家猫")},
      {"maine", QStringLiteral("缅因猫")},
      {"siamese", QStringLiteral("暹罗猫")},
      {"bengal", QStringLiteral("孟加拉猫")},
      {"abyssinian", QStringLiteral("阿比西尼亚猫")},
      {"birman", QStringLiteral("伯曼猫")},
      {"turkish-van", QStringLiteral("土耳其梵猫")},
      {"russian", QStringLiteral("俄罗斯蓝猫")},
      {"turkish-angora", QStringLiteral("土耳其安哥拉猫")},
      {"japanese", QStringLiteral("日本短尾猫")},
      {"chartreux", QStringLiteral("沙特尔猫")},
      {"bombay", QStringLiteral("孟买猫")},
      {"other", QStringLiteral("经典与特色")},
      {"imported", QStringLiteral("导入皮肤")},
  }};
  return breeds;
}

// The position is the rank: "classic" gives 0, "turkish-angora" 11. kUnfeaturedRank is both the
// array's size and the end of the search, so it has to change together with the entries.
constexpr const char* kFeatured[kUnfeaturedRank] = {
    "classic",          "chinese-calico", "ragdoll", "british-blue",          "siamese-seal", "maine-red",
    "abyssinian-ruddy", "american-silver", "bombay",  "british-golden-shaded", "bengal-gold",  "turkish-angora",
};

}  // namespace

std::span<const BreedName> BreedNames() { return Breeds(); }

QString BreedNameOf(const QString& key) {
  for (const BreedName& breed : Breeds())
    if (key == QLatin1String(breed.key)) return breed.name;
  return {};
}

int FeaturedRank(const QString& id) {
  for (int rank = 0; rank < kUnfeaturedRank; ++rank)
    if (id == QLatin1String(kFeatured[rank])) return rank;
  return kUnfeaturedRank;
}

QString BreedNickname(const QString& breed) {
  if (breed == u"american") return QStringLiteral("美短");
  if (breed == u"british") return QStringLiteral("英短");
  if (breed == u"russian") return QStringLiteral("俄蓝");
  if (breed == u"domestic") return QStringLiteral("土猫");
  if (breed == u"abyssinian") return QStringLiteral("阿比");
  return {};
}
