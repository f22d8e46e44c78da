/*
 * Checks how skin files on disk become a SkinSet and how ids are looked up in it afterwards. Each
 * fixture test writes small XML files under a fresh temporary folder, calls Load once the files
 * are in place, and compares the resulting ids, rejected names and replacements. The built-in root
 * is read before the custom one, and the expected lists depend on that order. The last test uses
 * no fixture: it loads the skins from the source tree and checks their map images too.
 */
#include "pet/skins/skin_set.h"

#include <QImage>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/xml_document_reader.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The arguments go into the markup unescaped, so a quote or angle bracket in one would break the
// XML. extra is raw attribute text, for example map="calico.png" with its quotes.
std::string SkinXml(const std::string& id, const std::string& extra = "", const std::string& fur = "#808080") {
  return "<skin version=\"1\" id=\"" + id + "\" name=\"" + id + "\" fur=\"" + fur +
         "\" cheek=\"#ffffff\" eyes=\"#00ff00\" nose=\"#ff8080\" " + extra + "/>";
}

class SkinSetTest : public ::testing::Test {
 protected:
  // Neither root is created here. A root that no test writes to does not exist when Load runs,
  // which is the state the missing-folder test needs.
  void SetUp() override {
    base_ = MakeTempFolder("skin-set");
    folders_ = {base_ / "builtin", base_ / "custom"};
  }
  void TearDown() override { fs::remove_all(base_); }

  // Parent folders are made on demand. The stream is a temporary that closes at the end of the
  // statement, so the text is on disk before a following Load reads it.
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  SkinSet Load() {
    SkinSet set;
    QtXmlReader reader;
    LoadSkinSet(set, folders_, reader);
    return set;
  }

  static std::vector<std::u16string> Ids(const SkinSet& set) {
    std::vector<std::u16string> ids;
    for (const Skin& skin : set.skins) ids.push_back(skin.id);
    return ids;
  }

  fs::path base_;
  SkinFolders folders_;
};

TEST_F(SkinSetTest, MissingFoldersGiveTheClassicSkinAlone) {
  // The two roots are missing in different ways: the custom path is empty, while the built-in path
  // names a folder that was never created.
  folders_.custom.clear();
  const SkinSet set = Load();
  ASSERT_EQ(Ids(set), std::vector<std::u16string>{u"classic"});
  EXPECT_EQ(set.skins[0], ClassicSkin());
  EXPECT_TRUE(set.rejected.empty());
}

TEST_F(SkinSetTest, ReadsRootFilesThenOneLevelOfSubfoldersInCodeUnitOrder) {
  const fs::path root = folders_.builtIn;
  Write(root / "b.xml", SkinXml("b"));
  // This needs a file system that tells case apart; otherwise both writes would hit one file. It
  // also shows that the extension matches in capitals.
  Write(root / "B.XML", SkinXml("upper-b"));  // "B" sorts before "b"
  Write(root / "a.txt", SkinXml("not-xml"));
  Write(root / "zeta" / "a.xml", SkinXml("zeta-a"));
  Write(root / "alpha" / "z.xml", SkinXml("alpha-z"));
  // None of the next four may load: a folder two levels down, the shared folder even when spelled
  // in capitals, a folder starting with a dot, and a folder reached through a symbolic link.
  Write(root / "alpha" / "deeper" / "d.xml", SkinXml("too-deep"));
  Write(root / "_SHARED" / "s.xml", SkinXml("shared"));
  Write(root / ".hidden" / "h.xml", SkinXml("hidden"));
  fs::create_directories(base_ / "elsewhere");
  Write(base_ / "elsewhere" / "l.xml", SkinXml("linked"));
  fs::create_directory_symlink(base_ / "elsewhere", root / "linked");

  const SkinSet set = Load();
  // Folder order outranks file name: alpha/z.xml comes before zeta/a.xml although "a" sorts before
  // "z".
  EXPECT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"upper-b", u"b", u"alpha-z", u"zeta-a"}));
  EXPECT_EQ(set.skins[1].folder, u"");
  EXPECT_EQ(set.skins[3].folder, u"alpha");
  EXPECT_EQ(set.skins[4].folder, u"zeta");
  for (const Skin& skin : set.skins) EXPECT_FALSE(skin.custom);
}

TEST_F(SkinSetTest, RejectedFilesAreListedRelativeToTheirRootInReadingOrder) {
  Write(folders_.builtIn / "bad.xml", "<skin/>");
  Write(folders_.builtIn / "good.xml", SkinXml("good"));
  Write(folders_.builtIn / "ragdoll" / "broken.xml", "<skin");
  // The file is well formed and differs from good.xml just in its id and name, so the capital M is
  // what gets it rejected.
  Write(folders_.custom / "mine.xml", SkinXml("Mine"));
  const SkinSet set = Load();
  EXPECT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"good"}));
  EXPECT_EQ(set.rejected, (std::vector<std::u16string>{u"bad.xml", u"ragdoll/broken.xml", u"mine.xml"}));
  EXPECT_EQ(set.customFolder, folders_.custom);
}

// File names are bytes; one that is not UTF-8 cannot name a skin, but it must not stop the others.
TEST_F(SkinSetTest, NamesThatAreNotUtf8AreSkippedAndFilesWithSuchNamesRejected) {
  // Files without an .xml ending are passed over whatever their name, so the .png entries appear
  // in neither list.
  Write(folders_.custom / "\xff.png", "");
  Write(folders_.custom / "\xfe\xfe.xml", SkinXml("bad-name"));
  Write(folders_.custom / "good.xml", SkinXml("good"));
  // These two bytes are an overlong form of "/", which UTF-8 forbids. The name must not be taken
  // for a path separator.
  Write(folders_.custom / "breed" / "\xc0\xaf.xml", SkinXml("overlong-slash"));
  Write(folders_.custom / "breed" / "tabby.xml", SkinXml("tabby"));
  // Here the file name is fine but the folder name encodes the surrogate U+D800, so the whole
  // relative path is unusable and the file is rejected.
  Write(folders_.custom / "\xed\xa0\x80" / "inside.xml", SkinXml("surrogate-folder"));
  Write(folders_.custom / "\xff" / "x.png", "");
  Write(folders_.builtIn / "_shared" / "\xff.png", "");
  Write(folders_.builtIn / "\xf5.XML", SkinXml("past-unicode"));
  Write(folders_.builtIn / "\xe7\x8c\xab.xml", SkinXml("cat"));  // U+732B, valid
  const SkinSet set = Load();
  EXPECT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"cat", u"good", u"tabby"}));
  // Each invalid byte becomes one U+FFFD: the surrogate's three bytes give three marks. The
  // built-in file comes first, then the custom root, then its subfolders.
  EXPECT_EQ(set.rejected, (std::vector<std::u16string>{u"\uFFFD.XML", u"\uFFFD\uFFFD.xml", u"breed/\uFFFD\uFFFD.xml",
                                                       u"\uFFFD\uFFFD\uFFFD/inside.xml"}));
}

TEST_F(SkinSetTest, SameIdLaterInReadingOrderReplacesInPlace) {
  Write(folders_.builtIn / "1.xml", SkinXml("calico"));
  Write(folders_.builtIn / "2.xml", SkinXml("tabby"));
  Write(folders_.builtIn / "3.xml", SkinXml("calico", "", "#101010"));
  Write(folders_.custom / "x.xml", SkinXml("tabby", "", "#202020"));
  const SkinSet set = Load();
  // The second calico takes over the slot of the first, so calico stays ahead of tabby even though
  // 3.xml is read after 2.xml.
  ASSERT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"calico", u"tabby"}));
  EXPECT_FLOAT_EQ(set.skins[1].constants[kSkinFur].x, 0x10 / 255.0f);
  EXPECT_FALSE(set.skins[1].custom);
  EXPECT_FLOAT_EQ(set.skins[2].constants[kSkinFur].x, 0x20 / 255.0f);
  // The custom file overrides a built-in skin of the same id, and the entry now counts as custom
  // although it keeps its built-in position.
  EXPECT_TRUE(set.skins[2].custom);
}

TEST_F(SkinSetTest, ReplacedBuiltInSkinsAreRemovedAndFoundThroughTheirReplacement) {
  Write(folders_.builtIn / "a-old.xml", SkinXml("old"));
  Write(folders_.builtIn / "b-new.xml", SkinXml("new", "replaces=\"old\""));
  Write(folders_.builtIn / "c.xml", SkinXml("keeps-classic", "replaces=\"classic\""));
  Write(folders_.builtIn / "d.xml", SkinXml("self", "replaces=\"self\""));
  Write(folders_.builtIn / "e.xml", SkinXml("gone-target", "replaces=\"Not Valid\""));
  Write(folders_.custom / "f.xml", SkinXml("custom-new", "replaces=\"keeps-classic\""));
  const SkinSet set = Load();
  // Of the five replaces attributes just the first takes effect. Classic cannot be removed, a skin
  // cannot remove itself, an invalid target id is ignored without rejecting the file, and a custom
  // skin does not remove a built-in one.
  EXPECT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"new", u"keeps-classic", u"self", u"gone-target",
                                                    u"custom-new"}));
  EXPECT_EQ(set.replacements, (std::map<std::u16string, std::u16string>{{u"old", u"new"}}));

  struct Case {
    std::u16string wanted, found;
  };
  const Case cases[] = {
      {u"new", u"new"}, {u"old", u"new"}, {u"keeps-classic", u"keeps-classic"}, {u"missing", u"classic"},
      {u"", u"classic"}, {u"classic", u"classic"},
  };
  // "old" is found through the replacement map; an unknown or empty id ends at classic, so a
  // lookup still yields a skin.
  for (const Case& c : cases) EXPECT_EQ(FindSkin(set, c.wanted).id, c.found);
}

TEST_F(SkinSetTest, ReplacementToASkinThatIsNotThereFallsBackToClassic) {
  Write(folders_.builtIn / "a.xml", SkinXml("new", "replaces=\"old\""));
  Write(folders_.builtIn / "b.xml", SkinXml("newer", "replaces=\"new\""));
  const SkinSet set = Load();
  EXPECT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"newer"}));
  // The lookup does not chain from "old" to "new" to "newer".
  EXPECT_EQ(FindSkin(set, u"old").id, u"classic");  // "new" was itself replaced
  EXPECT_EQ(FindSkin(set, u"new").id, u"newer");
}

TEST_F(SkinSetTest, MapsResolveInTheSharedFolderOfTheirOwnRoot) {
  // Three letters are not an image, yet calico loads below, so loading a skin does not decode its
  // map.
  Write(folders_.builtIn / "_shared" / "calico.png", "png");
  Write(folders_.builtIn / "domestic" / "calico.xml", SkinXml("calico", "map=\"calico.png\""));
  Write(folders_.custom / "mine.xml", SkinXml("mine", "map=\"calico.png\""));
  const SkinSet set = Load();
  ASSERT_EQ(Ids(set), (std::vector<std::u16string>{u"classic", u"calico"}));
  EXPECT_EQ(set.skins[1].coatMap, folders_.builtIn / "_shared" / "calico.png");
  // The custom root has no _shared folder of its own, and the built-in one is not searched
  // instead, so the missing map rejects the skin.
  EXPECT_EQ(set.rejected, std::vector<std::u16string>{u"mine.xml"});
}

TEST(ShippedSkinsTest, EveryShippedSkinLoadsAndEveryBreedHasOne) {
  SkinSet set;
  QtXmlReader reader;
  // The custom root is left empty, so the result depends on the source tree alone.
  LoadSkinSet(set, {fs::path(PURRKEY_SOURCE_DIR) / "skins", {}}, reader);
  EXPECT_EQ(set.rejected, std::vector<std::u16string>{});

  std::set<std::u16string> ids, folders;
  for (const Skin& skin : set.skins) {
    ids.insert(skin.id);
    folders.insert(skin.folder);
    // The renderer takes maps of square tiles side by side: 2 coat, 5 limb, 6 hind tiles.
    for (const auto& [map, tiles] : {std::pair{skin.coatMap, 2}, {skin.limbMap, 5}, {skin.hindMap, 6}}) {
      // An empty path means the skin has no map of this kind.
      if (map.empty()) continue;
      const QImage image(QString::fromStdString(map.string()), "PNG");
      // An image that fails to load has height 0 and so fails here as well. With a height of 256,
      // a coat map must be 512 wide and a limb map 1280.
      EXPECT_TRUE(image.height() >= 2 && image.height() <= 1024 && image.width() == tiles * image.height())
          << map << " is " << image.width() << " x " << image.height();
    }
  }
  for (const char16_t* featured : {u"chinese-calico", u"ragdoll", u"british-blue", u"siamese-seal", u"maine-red",
                                   u"abyssinian-ruddy", u"american-silver", u"bombay", u"british-golden-shaded",
                                   u"bengal-gold", u"turkish-angora"}) {
    // Copying each char16_t into a char is enough for the message because these ids are plain
    // ASCII.
    EXPECT_TRUE(ids.contains(featured)) << std::string(featured, featured + std::char_traits<char16_t>::length(featured));
  }
  for (const char16_t* breed : {u"british", u"american", u"ragdoll", u"domestic", u"maine", u"siamese", u"bengal",
                                u"abyssinian", u"birman", u"turkish-van", u"russian", u"turkish-angora",
                                u"japanese", u"chartreux", u"bombay", u"other"}) {
    EXPECT_TRUE(folders.contains(breed)) << std::string(breed, breed + std::char_traits<char16_t>::length(breed));
  }
}

}  // namespace
