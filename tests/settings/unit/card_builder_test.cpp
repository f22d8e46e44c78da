// The gallery's cards from the catalogue listing and the personal skin library: groups, the shapes
// shown, personal cards on their base (or its alias), and built-in cards kept across rebuilds.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/gallery/card_builder.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The shape is the default with its value at index 1 replaced by 900 + 10 * index, so index 1
// gives 910 and index 3 gives 930. No two listed skins share that value, which exposes a card that
// took its shape from the wrong entry.
CatalogSkin Listed(int index, const QString& id, const QString& group, bool imported = false, QStringList aliases = {}) {
  CatalogSkin skin;
  skin.index = index;
  skin.id = id;
  skin.name = id.toUpper();
  skin.description = QStringLiteral("说明 ") + id;
  skin.shape = DefaultShape();
  skin.shape[1] = 900 + 10 * index;
  skin.group = group;
  skin.imported = imported;
  skin.alternativeIds = std::move(aliases);
  return skin;
}

class CardBuilderTest : public ::testing::Test {
 protected:
  ~CardBuilderTest() override { fs::remove_all(folder_); }
  // Takes the inside of the overrides object and of the items array as raw JSON text. The stream
  // is a temporary that closes at the end of its statement, so the file is fully written before
  // the collection is built on the folder.
  SkinCollection Library(const std::string& overrides, const std::string& items) {
    std::ofstream(folder_ / SkinCollection::kFileName, std::ios::binary)
        << R"({"version": 1, "overrides": )" << overrides << R"(, "items": [)" << items << "]}";
    return SkinCollection(folder_);
  }

  fs::path folder_ = MakeTempFolder("purrkey-cards");
  // One entry for each grouping case: no group, a known breed with an alias, an unknown breed, and
  // an imported skin. The index of each entry must equal its position, because the tests compare
  // the two.
  const QList<CatalogSkin> listing_ = {
      Listed(0, "classic", ""),
      Listed(1, "british-blue", "british", false, {"blue-old"}),
      Listed(2, "moon", "unknown-breed"),
      Listed(3, "mine", "british", true),
  };
};

TEST_F(CardBuilderTest, BuiltInCardsTakeTheirGroupAndTheLibrarysShape) {
  const SkinCollection library = Library(R"({"british-blue": {"HEAD_SIZE": 1200}})", "");
  const CardList cards = BuildCards(listing_, &library, {});
  ASSERT_EQ(cards.size(), 4u);
  const struct {
    QString breed;
    QString group;
  } expected[] = {{"classic", "经典与特色"}, {"british", "英国短毛猫"}, {"unknown-breed", "经典与特色"}, {"british", "导入皮肤"}};
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const SkinCard& card = *cards[i];
    EXPECT_EQ(card.breed, expected[i].breed) << i;
    EXPECT_EQ(card.groupLabel, expected[i].group) << i;
    EXPECT_EQ(card.index, static_cast<int>(i));
    EXPECT_EQ(card.baseId, card.id);
    // The own shape stays the listed one even for british-blue, whose shape is overridden;
    // edited() below rests on that difference.
    EXPECT_EQ(card.ownShape, listing_[static_cast<int>(i)].shape);
  }
  EXPECT_EQ(cards[1]->aliases, QStringList{"blue-old"});
  EXPECT_EQ(cards[1]->shape[0], 1200);  // only the stored value changes
  EXPECT_EQ(cards[1]->shape[1], cards[1]->ownShape[1]);
  EXPECT_TRUE(cards[1]->edited());
  EXPECT_FALSE(cards[0]->edited());
}

TEST_F(CardBuilderTest, PersonalCardsStandOnTheirBaseOrItsAliasAndOthersAreLeftOut) {
  // One base is named directly, one by the alias blue-old, and one is not listed at all, so four
  // listed skins and two personal ones make six cards.
  const SkinCollection library = Library("{}",
      R"({"id": "user:11111111-1111-4111-8111-111111111111", "name": "我的蓝猫", "baseID": "british-blue", "shape": {"TAIL_LENGTH": 800}},
         {"id": "user:22222222-2222-4222-8222-222222222222", "name": "旧名字", "baseID": "blue-old", "shape": {}},
         {"id": "user:33333333-3333-4333-8333-333333333333", "name": "没有原花色", "baseID": "gone", "shape": {}})");
  const CardList cards = BuildCards(listing_, &library, {});
  ASSERT_EQ(cards.size(), 6u);  // the skin whose base is gone has no card
  const SkinCard& mine = *cards[4];
  EXPECT_EQ(mine.id, "user:11111111-1111-4111-8111-111111111111");
  EXPECT_TRUE(mine.personal());
  EXPECT_EQ(mine.baseId, "british-blue");
  EXPECT_EQ(mine.description, "BRITISH-BLUE · 说明 british-blue");
  EXPECT_EQ(mine.groupLabel, "英国短毛猫");
  EXPECT_EQ(mine.index, 1);
  EXPECT_TRUE(mine.aliases.isEmpty());
  EXPECT_EQ(mine.shape[15], 800);
  // The stored shape names only TAIL_LENGTH, so index 1 falls back to the base's 910.
  EXPECT_EQ(mine.shape[1], cards[1]->ownShape[1]);
  EXPECT_EQ(cards[5]->baseId, "british-blue");  // found through the alias
}

TEST_F(CardBuilderTest, RebuildingKeepsBuiltInCardsAndTheirThumbnails) {
  const SkinCollection library = Library("{}", R"({"id": "user:11111111-1111-4111-8111-111111111111", "name": "我的", "baseID": "classic", "shape": {}})");
  const CardList first = BuildCards(listing_, &library, {});
  first[0]->preview = QImage(4, 4, QImage::Format_ARGB32);
  first[0]->requested = true;
  // Only built-in cards go into the map, keyed by id, as the second build looks them up there.
  QHash<QString, SkinCardPtr> keep;
  for (const SkinCardPtr& card : first)
    if (!card->personal()) keep.insert(card->id, card);
  const CardList second = BuildCards(listing_, &library, keep);
  // Compares the pointers, not the contents: the same card object must come back, since that is
  // what carries the preview over.
  EXPECT_EQ(second[0], first[0]);
  EXPECT_FALSE(second[0]->preview.isNull());
  EXPECT_NE(second[4], first[4]);  // personal cards are new each time

  const CardList withoutLibrary = BuildCards(listing_, nullptr, {});
  EXPECT_EQ(withoutLibrary.size(), 4u);
}

}  // namespace
