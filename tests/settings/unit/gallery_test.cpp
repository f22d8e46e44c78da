// The gallery's logic: search, views, breed menu, featured order, the favourites file, the tile
// fit and the cards built from the catalogue and the library.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "settings/gallery/favorites_file.h"
#include "settings/gallery/gallery_filter.h"
#include "settings/gallery/tile_fit.h"
#include "settings/library/settings_error.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

SkinCardPtr BuiltIn(const QString& id, const QString& name, const QString& breed, const QString& group) {
  auto card = std::make_shared<SkinCard>();
  card->id = card->baseId = id;
  card->name = name;
  card->breed = breed;
  card->groupLabel = group;
  card->description = QStringLiteral("描述");
  return card;
}

// Starts from a copy of the base card, so breed, group and base id come along and only the id,
// name and description are replaced. The searches rely on this to find a personal card through its
// base's breed.
SkinCardPtr Personal(const QString& id, const QString& name, const SkinCardPtr& base) {
  auto card = std::make_shared<SkinCard>(*base);
  card->id = id;
  card->name = name;
  card->description = base->name + QStringLiteral(" · ") + base->description;
  return card;
}

QStringList Ids(const CardList& cards) {
  QStringList ids;
  for (const SkinCardPtr& card : cards) ids << card->id;
  return ids;
}

class GalleryFilterTest : public ::testing::Test {
 protected:
  GalleryFilterTest() {
    const SkinCardPtr blue = BuiltIn("british-blue", "英短蓝猫", "british", "英国短毛猫");
    const SkinCardPtr ragdoll = BuiltIn("ragdoll", "布偶", "ragdoll", "布偶猫");
    // The order stands for the listing order, and several expectations depend on it. Featured
    // skins are deliberately mixed with others, and the two personal cards come last, oldest
    // first.
    cards_ = {
        BuiltIn("zeta", "泽塔", "zeta", "经典与特色"),  // unfeatured, listed first
        ragdoll,
        BuiltIn("classic", "经典灰猫", "classic", "经典与特色"),
        blue,
        BuiltIn("british-golden-shaded", "金渐层", "british", "英国短毛猫"),
        BuiltIn("alpha", "阿尔法", "alpha", "经典与特色"),
        Personal("user:11111111-1111-4111-8111-111111111111", "我的蓝猫", blue),
        Personal("user:22222222-2222-4222-8222-222222222222", "我的布偶", ragdoll),
    };
  }
  // Uses the cards and favourites as they are at the time of the call, so a test may change them
  // between runs.
  GalleryFilterResult Run(GalleryView view, const QString& breed = {}, const QString& search = {}) const {
    return FilterCards(cards_, favorites_, GalleryQuery{view, breed, search});
  }

  CardList cards_;
  QSet<QString> favorites_{"ragdoll", "user:22222222-2222-4222-8222-222222222222"};
};

TEST_F(GalleryFilterTest, ViewsWithoutSearch) {
  const struct {
    GalleryView view;
    QStringList ids;
    QString count;
  } cases[] = {
      // Featured skins lead in their fixed order; the rest keep listing order.
      {GalleryView::BuiltIn, {"classic", "ragdoll", "british-blue", "british-golden-shaded", "zeta", "alpha"}, "共 6 款皮肤"},
      // Newest personal skin first.
      {GalleryView::Personal, {"user:22222222-2222-4222-8222-222222222222", "user:11111111-1111-4111-8111-111111111111"}, "共 2 款皮肤"},
      {GalleryView::Favorites, {"ragdoll", "user:22222222-2222-4222-8222-222222222222"}, "共 2 款皮肤"},
  };
  for (const auto& c : cases) {
    const GalleryFilterResult result = Run(c.view);
    EXPECT_EQ(Ids(result.tiles), c.ids) << static_cast<int>(c.view);
    EXPECT_EQ(result.countText, c.count);
    EXPECT_FALSE(result.searching);
    EXPECT_EQ(result.builtInPressed, c.view == GalleryView::BuiltIn);
    EXPECT_EQ(result.personalPressed, c.view == GalleryView::Personal);
    EXPECT_EQ(result.favoritesPressed, c.view == GalleryView::Favorites);
  }
}

TEST_F(GalleryFilterTest, SearchLooksThroughEveryViewIgnoringCase) {
  const struct {
    QString search;
    QStringList ids;
  } cases[] = {
      // The nickname of the British breed finds its built-in and personal cards, in listing order.
      {" 英短 ", {"british-blue", "british-golden-shaded", "user:11111111-1111-4111-8111-111111111111"}},
      {"USER:", {"user:11111111-1111-4111-8111-111111111111", "user:22222222-2222-4222-8222-222222222222"}},
      {"布偶猫", {"ragdoll", "user:22222222-2222-4222-8222-222222222222"}},
      {"GOLDEN", {"british-golden-shaded"}},
      {"我的蓝猫", {"user:11111111-1111-4111-8111-111111111111"}},
      {"没有这种猫", {}},
  };
  for (const auto& c : cases) {
    // Starts from the favourites view, yet british-blue, which is no favourite, must be found: a
    // search takes no notice of the view. The cases also cover spaces around the text, upper case
    // against a lower-case id, and a breed label that isn't part of the card's name.
    const GalleryFilterResult result = Run(GalleryView::Favorites, {}, c.search);
    EXPECT_EQ(Ids(result.tiles), c.ids) << c.search.toStdString();
    EXPECT_TRUE(result.searching);
    // No view button stays pressed while a search is on.
    EXPECT_FALSE(result.builtInPressed || result.personalPressed || result.favoritesPressed);
    EXPECT_EQ(result.countText, QStringLiteral("搜索结果 %1 款").arg(c.ids.size()));
  }
}

TEST_F(GalleryFilterTest, BreedMenuCountsCandidatesAndKeepsAnEmptyFilter) {
  GalleryFilterResult result = Run(GalleryView::BuiltIn);
  // The entry for all breeds and one for each of the three groups. The counts cover the built-in
  // view only, so the British breed has 2 and its personal card isn't counted.
  ASSERT_EQ(result.breedMenu.size(), 4u);
  EXPECT_EQ(result.breedMenu[0].text, "全部品种");
  EXPECT_EQ(result.breedMenu[0].label, "");
  // In the breed table's order, each with its count.
  EXPECT_EQ(result.breedMenu[1].text, "英国短毛猫（2）");
  EXPECT_EQ(result.breedMenu[2].text, "布偶猫（1）");
  EXPECT_EQ(result.breedMenu[3].text, "经典与特色（3）");
  EXPECT_EQ(result.breedMenuIndex, 0);

  // A breed filter keeps listing order (no featured order).
  result = Run(GalleryView::BuiltIn, "经典与特色");
  EXPECT_EQ(Ids(result.tiles), (QStringList{"zeta", "classic", "alpha"}));
  EXPECT_EQ(result.breedMenuIndex, 3);

  // The search finds the ragdoll and its personal copy, so that breed counts 2. The British breed
  // has no match but stays in the menu because it is the chosen filter, while the classic group,
  // also without a match, drops out. That leaves three entries, with the chosen one at 1.
  result = Run(GalleryView::BuiltIn, "英国短毛猫", "布偶");
  EXPECT_TRUE(result.tiles.empty());
  ASSERT_EQ(result.breedMenu.size(), 3u);
  EXPECT_EQ(result.breedMenu[1].text, "英国短毛猫（0）");
  EXPECT_EQ(result.breedMenu[2].text, "布偶猫（2）");
  EXPECT_EQ(result.breedMenuIndex, 1);
  EXPECT_EQ(result.emptyText, "没有找到匹配的皮肤");
  EXPECT_EQ(result.emptyButton, "清除筛选");
}

TEST_F(GalleryFilterTest, EmptyViewsSayWhatIsMissing) {
  favorites_.clear();
  GalleryFilterResult result = Run(GalleryView::Favorites);
  EXPECT_EQ(result.emptyText, "还没有收藏");
  EXPECT_EQ(result.emptyButton, "浏览预设皮肤");
  // The view can only be empty once the fixture's personal cards are gone.
  std::erase_if(cards_, [](const SkinCardPtr& card) { return card->personal(); });
  result = Run(GalleryView::Personal);
  EXPECT_EQ(result.emptyText, "还没有自定义皮肤");
  EXPECT_EQ(result.countText, "共 0 款皮肤");
  EXPECT_TRUE(Run(GalleryView::BuiltIn).emptyText.isEmpty());
}

TEST(SkinCard, LabelsAndMarks) {
  SkinCard card;
  card.id = card.baseId = "ragdoll";
  card.name = "布偶";
  EXPECT_EQ(card.tileId(), "Skin_ragdoll");
  EXPECT_EQ(card.favoriteId(), "Star_ragdoll");
  EXPECT_EQ(card.tileLabel(), "布偶");
  EXPECT_EQ(card.favoriteLabel(), "收藏「布偶」");
  // The first two arguments give the selected and in-use marks, the third the favourite. The
  // result tells which of the two groups changed, so the second call, which alters only the
  // favourite, must not report the marks again.
  SkinCard::Changes changes = card.Mark(true, true, false);
  EXPECT_TRUE(changes.marks);
  EXPECT_FALSE(changes.favorite);
  EXPECT_EQ(card.tileLabel(), "布偶，已选中，正在使用");
  changes = card.Mark(true, true, true);
  EXPECT_FALSE(changes.marks);
  EXPECT_TRUE(changes.favorite);
  EXPECT_EQ(card.favoriteLabel(), "取消收藏「布偶」");
  EXPECT_FALSE(card.edited());
  // Only the shown shape moves; the card's own shape stays, and the difference makes it edited.
  card.shape[0] += 10;
  EXPECT_TRUE(card.edited());
  // The shapes still differ, but a card with a personal id never counts as edited.
  card.id = "user:x";
  EXPECT_FALSE(card.edited());
  EXPECT_TRUE(card.personal());
}

TEST(TileFit, FiveColumnsOnWholeDevicePixels) {
  // Five columns share the device pixels: 1003 / 5 gives 200 each, and half of the 3 left over,
  // rounded down, is the padding of 1. At scale 2 the same pixels give 100 and 0.5 in logical
  // units. The tile height is the image height plus 28, rounded down: at scale 1.5, 0.96 * 132 =
  // 126.72 makes 154.72 and so 154.
  const struct {
    double width, height, scale;
    double item, padding, image, itemHeight;
  } cases[] = {
      {1003, 600, 1, 200, 1, 172, 200},            // h = 600/3 − 28 = 172 within [164.8, 184.3]
      {1003, 300, 1, 200, 1, 0.86 * 192, 193},     // clamped up
      {1003, 900, 1, 200, 1, 0.96 * 192, 212},     // clamped down
      {501.5, 600, 2, 100, 0.5, 0.96 * 92, 116},   // 1003 device pixels: 200 each = 100 logical
      {700, 500, 1.5, 140, 0, 0.96 * 132, 154},    // 1050 pixels: 210 each = 140 logical
  };
  for (const auto& c : cases) {
    const TileFit fit = FitTiles(c.width, c.height, c.scale);
    EXPECT_DOUBLE_EQ(fit.itemWidth, c.item) << c.width;
    EXPECT_DOUBLE_EQ(fit.padding, c.padding) << c.width;
    EXPECT_NEAR(fit.imageHeight, c.image, 1e-9) << c.width;
    EXPECT_DOUBLE_EQ(fit.itemHeight, c.itemHeight) << c.width;
  }
  // Four pixels can't give five columns one pixel each, and a height of 0 leaves no room either;
  // both give a width of 0.
  EXPECT_EQ(FitTiles(4, 600, 1).itemWidth, 0);
  EXPECT_EQ(FitTiles(1003, 0, 1).itemWidth, 0);
}

class FavoritesFileTest : public ::testing::Test {
 protected:
  ~FavoritesFileTest() override { fs::remove_all(folder_); }
  fs::path folder_ = MakeTempFolder("purrkey-favorites");
};

TEST_F(FavoritesFileTest, SortedIdsWithWindowsLineBreaksReadBackAsLines) {
  // Without a file there is no value at all, rather than an empty set.
  EXPECT_FALSE(ReadFavorites(folder_));
  const QSet<QString> favorites{"ragdoll", "Zed", "british-blue", "user:0f8fad5b-d9cb-469f-a165-70867728950e"};
  // The folder doesn't exist yet, so saving has to create it.
  SaveFavorites(folder_ / "made", favorites);
  std::ifstream in(FavoritesFile(folder_ / "made"), std::ios::binary);
  // Read in binary so that the carriage returns are seen. A set has no order of its own, so the
  // file is sorted; upper case comes first, which puts Zed before british-blue.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Zed\r\nbritish-blue\r\nragdoll\r\nuser:0f8fad5b-d9cb-469f-a165-70867728950e\r\n");
  EXPECT_EQ(ReadFavorites(folder_ / "made"), favorites);
  // Only the favourites file may remain, with no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "made"), fs::directory_iterator()), 1);

  // All three kinds of line break end a line, the last line needs none, and a leading space stays
  // part of the id.
  std::ofstream(FavoritesFile(folder_), std::ios::binary) << "a\nb\r\n c\rd";
  EXPECT_EQ(ReadFavorites(folder_), (QSet<QString>{"a", "b", " c", "d"}));
}

TEST_F(FavoritesFileTest, AFailedSaveLeavesTheOldFile) {
  SaveFavorites(folder_, {"ragdoll"});
  // The folder itself stays writable, so a rename over the file would succeed in spite of this
  // mode. The save has to look at the file's own permissions to refuse.
  chmod(FavoritesFile(folder_).c_str(), 0444);  // not replaced, for any user
  try {
    SaveFavorites(folder_, {"bombay"});
    ADD_FAILURE() << "replaced a read-only file";
  } catch (const SettingsError& error) {
    EXPECT_EQ(error.message(), "拒绝访问。");
  }
  EXPECT_EQ(ReadFavorites(folder_), QSet<QString>{"ragdoll"});
  // The failed save must not leave a half-finished file next to the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

}  // namespace
