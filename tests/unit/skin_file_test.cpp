/*
 * Checks how a skin's XML file becomes colours, shape values, map paths and key ink colours. Each
 * test builds a document from a valid base with a few attributes changed, writes it into a
 * temporary skin folder and reads it back through ReadSkinFile. A broken rule rejects the whole
 * file, while an absent optional attribute gets a default, often from a slot settled earlier. The
 * temporary tree also holds small files for the map lookup, which tries the skin's own folder
 * first and the shared folder next.
 */
#include "pet/skins/skin_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <span>

#include "pet/skins/skin_colors.h"
#include "platform/xml_document_reader.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Attribute name -> value; a value of nullopt removes a base attribute.
using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Values go in without XML escaping, so a change must not contain quotes, "<" or a bare "&". The
// map keeps one entry per name; a document with a repeated attribute has to be put together by
// hand.
std::string SkinDocument(const Changes& changes) {
  std::map<std::string, std::string> attributes = {
      {"version", "1"},     {"id", "tabby"},       {"name", "虎斑"},
      {"fur", "#808080"},   {"cheek", "#f0e0d0"},  {"eyes", "#40a040"},
      {"nose", "#d08080"},
  };
  for (const auto& [name, value] : changes) {
    // An empty string stays in the document as an empty attribute, which the rules treat
    // differently from an absent one.
    if (value) attributes[name] = *value; else attributes.erase(name);
  }
  std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<skin";
  for (const auto& [name, value] : attributes) document += " " + name + "=\"" + value + "\"";
  return document + "/>\n";
}

class SkinFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder("skin-file");
    fs::create_directories(root_ / "british");
    fs::create_directories(root_ / "_Shared");
    Write(root_ / "british" / "beside.png", "png");
    Write(root_ / "_Shared" / "shared.png", "png");
    // Writing a file below it makes "folder.png" a directory, which shows that a matching name
    // must belong to a file to count as a map.
    Write(root_ / "british" / "folder.png" / "x", "a folder of that name is no map");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Reads a document placed in the "british" subfolder.
  std::optional<Skin> Read(const std::string& document, std::u16string* replaces = nullptr) {
    const fs::path file = root_ / "british" / "skin.xml";
    // Each call overwrites the same skin.xml, so one test may read many documents, while map files
    // added in between remain.
    Write(file, document);
    Skin skin = ClassicSkin();
    std::u16string replacesText;
    QtXmlReader reader;
    if (!ReadSkinFile(file, SharedMapsFolder(root_), skin, replacesText, reader)) return std::nullopt;
    // The caller's string is filled only after a successful read and keeps its old content on a
    // rejection.
    if (replaces) *replaces = replacesText;
    return skin;
  }

  fs::path root_;
};

// The slots are compared exactly, so this must divide by 255 in single precision just as the
// expected result does.
Float4 Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

TEST_F(SkinFileTest, MinimalFileFillsDefaultsInTableOrder) {
  const std::optional<Skin> skin = Read(SkinDocument({}));
  ASSERT_TRUE(skin);
  const SkinConstants& c = skin->constants;
  const Float4 fur = Rgb(0x80, 0x80, 0x80), cheek = Rgb(0xf0, 0xe0, 0xd0), eyes = Rgb(0x40, 0xa0, 0x40),
               nose = Rgb(0xd0, 0x80, 0x80);
  EXPECT_EQ(skin->id, u"tabby");
  EXPECT_EQ(skin->name, u"虎斑");
  EXPECT_EQ(skin->description, u"");
  EXPECT_EQ(skin->shape, DefaultShape());
  for (SkinSlot slot : {kSkinFur, kSkinPaw, kSkinTail, kSkinRing, kSkinHindFootBase, kSkinHindFootTip})
    EXPECT_EQ(c[slot], fur) << slot;
  // The cheek colour, not the fur, is the default for these four slots.
  for (SkinSlot slot : {kSkinCheek, kSkinEar, kSkinBelly, kSkinSecondary}) EXPECT_EQ(c[slot], cheek) << slot;
  EXPECT_EQ(c[kSkinIrisL], eyes);
  EXPECT_EQ(c[kSkinIrisR], eyes);
  EXPECT_EQ(c[kSkinNose], nose);
  EXPECT_EQ(c[kSkinPads], nose);
  EXPECT_EQ(c[kSkinTongue], (Float4{1.0f, 0.56f, 0.52f, 1.0f}));
  EXPECT_EQ(c[kSkinPrimary], (Float4{fur.x, fur.y, fur.z, 0.0f}));  // w holds the cheek band, absent
  // These slots have no colour to fall back on and stay all zero, alpha included, unlike the
  // settled colours, whose alpha is 1.
  for (SkinSlot slot : {kSkinKeyboardCase, kSkinKeycap, kSkinKeyModifier, kSkinKeyAccent, kSkinMouseShell,
                        kSkinMouseButton, kSkinOuterEar, kSkinHindShin, kSkinCoatOptions, kSkinHindFootRange})
    EXPECT_EQ(c[slot], Float4{}) << slot;
  EXPECT_EQ(c[kSkinInfo], (Float4{1, 0, 0, 0}));
  // Cheek 55 % towards white, fur at 40 %, the eyes.
  EXPECT_EQ(skin->keyInk, (KeyInkColors{0xF8F1EA, 0x333333, 0x40A040}));
  EXPECT_TRUE(skin->coatMap.empty() && skin->limbMap.empty() && skin->hindMap.empty());
}

// The order of the defaults matters: ring copies tail and hind foot tip copies paw, so both
// sources must be settled first. Otherwise they would still show the fur colour here.
TEST_F(SkinFileTest, DefaultsFollowSettledSlots) {
  const std::optional<Skin> skin = Read(SkinDocument({{"paw", "#112233"}, {"tail", "#445566"}}));
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->constants[kSkinRing], Rgb(0x44, 0x55, 0x66));         // tail, after its own default
  EXPECT_EQ(skin->constants[kSkinHindFootTip], Rgb(0x11, 0x22, 0x33));  // paw, after its own default
  EXPECT_EQ(skin->constants[kSkinInfo].w, 0.0f);  // colours from defaults are not the skin's own
}

// Upper and lower case digits mean the same. "#-10000" has the right length, so a check of length
// followed by a general number parser would let it through. The bad text sits in an optional
// attribute, which shows that such a value is refused and not replaced by the default.
TEST_F(SkinFileTest, ColorTextIsExactlySixHexDigits) {
  EXPECT_EQ(Read(SkinDocument({{"fur", "#A0B1C2"}}))->constants[kSkinFur],
            Read(SkinDocument({{"fur", "#a0b1c2"}}))->constants[kSkinFur]);
  for (const char* text : {"#abc", "#aabbccdd", "aabbcc", "#aabbc", " #aabbcc", "#aabbcc ", "#gg0000", "red",
                           "", "#-10000", "#０００"}) {
    EXPECT_FALSE(Read(SkinDocument({{"belly", text}}))) << text;
  }
}

TEST_F(SkinFileTest, RejectsEveryBrokenRule) {
  const std::string longName(65, 'n');
  const std::string longId(65, 'a');
  // Some rules join attributes: "posed" needs a map, cheekUV needs "posed", and cheekBandV needs
  // cheekUV "paired". Those cases supply all but the one condition they test, so that no other
  // rule causes the rejection.
  const Changes cases[] = {
      {{"version", std::nullopt}}, {{"version", "2"}}, {{"version", "1.0"}},
      {{"id", std::nullopt}}, {{"id", "Tabby"}}, {{"id", "classic"}}, {{"id", longId}}, {{"id", "ta bby"}},
      {{"name", std::nullopt}}, {{"name", ""}}, {{"name", longName}},
      {{"fur", std::nullopt}}, {{"cheek", std::nullopt}}, {{"eyes", std::nullopt}}, {{"nose", std::nullopt}},
      {{"keyInkFill", "white"}}, {{"keyInkOutline", "#12345"}}, {{"keyInkAccent", ""}},
      {{"hindFootTip", "#12"}}, {{"keyboardCase", "#1234567"}},
      // shape values: known key, 1 to 4 digits, in range, on the step counted from the minimum
      {{"shape.HEAD_SIZE", "1005"}}, {{"shape.HEAD_SIZE", "1260"}}, {{"shape.HEAD_SIZE", "01000"}},
      {{"shape.HEAD_SIZE", "+1000"}}, {{"shape.HEAD_SIZE", ""}}, {{"shape.head_size", "1000"}},
      {{"shape.NOSE", "1000"}}, {{"shape.CAT_HEAD_LONG_HAIR", "500"}}, {{"shape.CAT_HEAD_EAR_SHARPNESS", "-0"}},
      // coat options
      {{"coatUV", "flat"}}, {{"coatUV", "posed"}}, {{"cheekUV", "paired"}},
      {{"coatUV", "legacy"}, {"map", "beside.png"}, {"cheekUV", "paired"}},
      {{"coatUV", "posed"}, {"map", "beside.png"}, {"cheekUV", "both"}},
      {{"bellyMap", "true"}}, {{"bellyMap", "yes"}}, {{"forearmPoints", "1"}},
      {{"cheekBandV", "0.5"}},
      {{"coatUV", "posed"}, {"map", "beside.png"}, {"cheekUV", "independent"}, {"cheekBandV", "0.5"}},
      // numbers: digits and "." only, within range
      {{"hindFootFadeLength", "23"}}, {{"hindFootFadeLength", "129"}}, {{"hindFootFadeLength", "-30"}},
      {{"hindFootFadeLength", "5e1"}}, {{"hindFootFadeLength", " 50"}}, {{"hindFootFadeLength", "5.0.0"}},
      {{"hindFootFadeLength", ""}}, {{"hindFootFadeLength", "."}}, {{"hindFootDarkLength", "70.5"}},
      // maps: a bare ".png" name found beside the file or in "_shared"
      {{"map", "british/beside.png"}}, {{"map", "..\\beside.png"}}, {{"map", "/tmp/beside.png"}},
      {{"map", "c:beside.png"}}, {{"map", "beside.jpg"}}, {{"map", "missing.png"}}, {{"map", "folder.png"}},
      {{"limbMap", "missing.png"}}, {{"hindMap", "beside"}},
  };
  for (const Changes& changes : cases) {
    EXPECT_FALSE(Read(SkinDocument(changes))) << SkinDocument(changes);
  }
}

TEST_F(SkinFileTest, AcceptsValuesAtTheEdgesOfTheRules) {
  // An empty map counts as no map. Unknown attributes are ignored, and "shapeless" is one of them
  // because a shape key needs the dot after "shape".
  const Changes cases[] = {
      {{"name", std::string(64, 'n')}}, {{"id", std::string(64, 'a')}}, {{"id", "a-b_9"}},
      {{"shape.HEAD_SIZE", "1010"}}, {{"shape.CAT_HEAD_EYE_SPACING", "351"}},
      {{"shape.CAT_HEAD_EAR_SHARPNESS", "0"}}, {{"shape.CAT_HEAD_LONG_HAIR", "1000"}},
      {{"shapeless", "x"}, {"unknown", "anything"}},
      {{"coatUV", "legacy"}}, {{"map", ""}}, {{"bellyMap", "false"}}, {{"forearmPoints", "false"}},
      {{"hindFootFadeLength", "24"}}, {{"hindFootFadeLength", "128.0"}}, {{"hindFootDarkLength", "0"}},
      {{"coatUV", "posed"}, {"map", "beside.png"}, {"cheekUV", "paired"}, {"cheekBandV", "0.01"}},
      {{"coatUV", "posed"}, {"map", "beside.png"}, {"cheekUV", "paired"}, {"cheekBandV", "0.99"}},
      {{"map", "SHARED.PNG"}},  // found nowhere as written: rejected below instead
  };
  // The last entry is left out because it must be rejected, which the check after the loop covers.
  for (const Changes& changes : std::span(cases).first(std::size(cases) - 1)) {
    EXPECT_TRUE(Read(SkinDocument(changes))) << SkinDocument(changes);
  }
  EXPECT_FALSE(Read(SkinDocument(cases[std::size(cases) - 1])));  // file names keep their case
}

TEST_F(SkinFileTest, ShapeValuesReplaceDefaults) {
  const std::optional<Skin> skin =
      Read(SkinDocument({{"shape.HEAD_SIZE", "1200"}, {"shape.CAT_HEAD_MOUTH_STYLE", "1000"}}));
  ASSERT_TRUE(skin);
  Shape expected = DefaultShape();
  // The attribute names reach the table by key: HEAD_SIZE is value 0 and CAT_HEAD_MOUTH_STYLE is
  // value 21.
  expected[0] = 1200;
  expected[21] = 1000;
  EXPECT_EQ(skin->shape, expected);
}

TEST_F(SkinFileTest, MapsResolveBesideTheFileThenInShared) {
  const std::optional<Skin> skin =
      Read(SkinDocument({{"map", "beside.png"}, {"limbMap", "shared.png"}, {"hindMap", "Beside.PNG"}}));
  // One map that cannot be found rejects the skin even though the other two resolve. Once the file
  // exists the same document passes, so the extension check accepts ".PNG".
  ASSERT_FALSE(skin);  // "Beside.PNG" is another file here
  Write(root_ / "british" / "Beside.PNG", "png");
  const std::optional<Skin> mapped =
      Read(SkinDocument({{"map", "beside.png"}, {"limbMap", "shared.png"}, {"hindMap", "Beside.PNG"}}));
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->coatMap, root_ / "british" / "beside.png");
  EXPECT_EQ(mapped->limbMap, root_ / "_Shared" / "shared.png");
  EXPECT_EQ(mapped->hindMap, root_ / "british" / "Beside.PNG");
  // The coat map sets y of the info slot, while the limb and hind maps set z and w of the coat
  // options.
  EXPECT_EQ(mapped->constants[kSkinInfo], (Float4{1, 1, 0, 0}));
  EXPECT_EQ(mapped->constants[kSkinCoatOptions], (Float4{0, 0, 1, 1}));
}

TEST_F(SkinFileTest, DerivedSlotsCarryCoatModeFlagsAndLengths) {
  struct Case {
    Changes changes;
    Float4 info, coatOptions, footRange;
    float cheekBand;
  };
  // Coat options x is 1 for "posed" alone, 2 with "paired" and 3 with "independent"; y marks the
  // belly map. Info w is set by any of the hind foot attributes shown. Giving one hind foot length
  // fills in the other from its default, so a dark length of 10 yields 91, 10 and a fade length of
  // 60.5 yields 60.5, 42; a colour alone leaves the range at zero.
  const Case cases[] = {
      {{{"map", "beside.png"}, {"coatUV", "posed"}}, {1, 1, 0, 0}, {1, 0, 0, 0}, {}, 0},
      {{{"map", "beside.png"}, {"coatUV", "posed"}, {"cheekUV", "paired"}, {"cheekBandV", "0.25"}},
       {1, 1, 0, 0}, {2, 0, 0, 0}, {}, 0.25f},
      {{{"map", "beside.png"}, {"coatUV", "posed"}, {"cheekUV", "independent"}, {"bellyMap", "true"}},
       {1, 1, 0, 0}, {3, 1, 0, 0}, {}, 0},
      {{{"forearmPoints", "true"}}, {1, 0, 1, 0}, {}, {}, 0},
      {{{"hindFootBase", "#ffffff"}}, {1, 0, 0, 1}, {}, {}, 0},
      {{{"hindFootDarkLength", "10"}}, {1, 0, 0, 1}, {}, {91, 10, 0, 0}, 0},
      {{{"hindFootFadeLength", "60.5"}}, {1, 0, 0, 1}, {}, {60.5f, 42, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Skin> skin = Read(SkinDocument(c.changes));
    ASSERT_TRUE(skin) << SkinDocument(c.changes);
    EXPECT_EQ(skin->constants[kSkinInfo], c.info) << SkinDocument(c.changes);
    EXPECT_EQ(skin->constants[kSkinCoatOptions], c.coatOptions) << SkinDocument(c.changes);
    EXPECT_EQ(skin->constants[kSkinHindFootRange], c.footRange) << SkinDocument(c.changes);
    EXPECT_EQ(skin->constants[kSkinPrimary].w, c.cheekBand) << SkinDocument(c.changes);
  }
}

TEST_F(SkinFileTest, ReplacesIsReturnedAsWritten) {
  std::u16string replaces;
  ASSERT_TRUE(Read(SkinDocument({{"replaces", "Old Skin"}}), &replaces));
  EXPECT_EQ(replaces, u"Old Skin");
}

TEST_F(SkinFileTest, DocumentMustBeOneSkinElementWithinSize) {
  const std::string valid = SkinDocument({});
  const std::string body = valid.substr(valid.find("<skin"));
  // The 5 is the length of "<skin"; the cut keeps the leading space, so the attributes can follow
  // any element name directly.
  const std::string attributes = body.substr(5, body.find("/>") - 5);
  const auto padded = [&](std::size_t size) {
    std::string document = valid + "<!--";
    // The 3 leaves room for the closing "-->", which makes the document exactly size bytes long;
    // size must exceed the valid document plus both comment marks.
    document += std::string(size - document.size() - 3, 'x');
    return document + "-->";
  };
  ASSERT_EQ(padded(65536).size(), 65536u);
  EXPECT_TRUE(Read(padded(65536)));
  EXPECT_TRUE(Read("<!-- a comment --><?pi data?>\n" + body + "\n<!-- trailing -->"));
  EXPECT_TRUE(Read("<skin" + attributes + ">text only</skin>"));

  // A document type is refused even without entities, and so are a prefixed name, a child element
  // and a second root. The unknown entity sits in an attribute that would otherwise be ignored, so
  // the document must be well formed throughout.
  const std::string rejected[] = {
      padded(65537),
      "<skin" + attributes + "><child/></skin>",
      "<!DOCTYPE skin [<!ENTITY n \"虎斑\">]>\n" + body,
      "<!DOCTYPE skin>\n" + body,
      "<s:skin xmlns:s=\"urn:x\"" + attributes + "/>",
      "<Skin" + attributes + "/>",
      "<skin" + attributes + ">",
      body + body,
      "<skin" + attributes + " id=\"again\"/>",
      "",
      "not xml at all",
      "<skin" + attributes + " name2=\"&unknown;\"/>",
  };
  for (const std::string& document : rejected) EXPECT_FALSE(Read(document)) << document.substr(0, 120);
}

// The outline moves in sixteenths until the contrast suffices, towards black on a light fill and
// towards white on a dark one. White on white needs nine: 255 x 7 / 16 = 111.6, rounded to 0x70.
// Black on 0x202020 also needs nine: 255 x 9 / 16 = 143.4, which is 0x8F.
TEST(KeyInkTest, OutlineIsMovedUntilItContrastsWithTheFill) {
  struct Case {
    std::uint32_t outline, fill, expected;
  };
  const Case cases[] = {
      {0x263552, 0xFFF1D3, 0x263552},  // already legible
      {0xFFFFFF, 0xFFFFFF, 0x707070},  // nine sixteenths towards black
      {0x000000, 0x000000, 0x808080},  // eight sixteenths towards white
      {0x000000, 0x202020, 0x8F8F8F},
      {0xFFFFFE, 0xFFFFFF, 0x70706F},  // channels move on their own
      {0x333333, 0xF8F1EA, 0x333333},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LegibleOutline(c.outline, c.fill), c.expected) << std::hex << c.outline << " on " << c.fill;
  }
}

TEST_F(SkinFileTest, KeyInkColorsComeFromTheirAttributesOrTheSettledSlots) {
  struct Case {
    Changes changes;
    KeyInkColors expected;
  };
  // For a green keycap, 55 % of the way to white lifts red and blue to 255 x 0.55 = 140, or 0x8C.
  // An absent case falls back to the fur, 128 x 0.4 = 51, or 0x33, and an absent accent to the
  // eyes. A given outline still passes the legibility step, so 0xFFFFFE on white becomes 0x70706F.
  const Case cases[] = {
      // keycap 55 % towards white; case at 40 %; accent key
      {{{"keycap", "#ffffff"}, {"keyboardCase", "#ffffff"}, {"keyAccent", "#123456"}},
       {0xFFFFFF, 0x666666, 0x123456}},
      {{{"keycap", "#00ff00"}, {"keyModifier", "#000000"}}, {0x8CFF8C, 0x333333, 0x40A040}},
      {{{"keyInkFill", "#FFFFFF"}, {"keyInkOutline", "#fffffe"}, {"keyInkAccent", "#00ff00"}},
       {0xFFFFFF, 0x70706F, 0x00FF00}},
      {{{"keyInkFill", "#102030"}, {"keyInkOutline", "#e0e0e0"}}, {0x102030, 0xE0E0E0, 0x40A040}},
  };
  for (const Case& c : cases) {
    const std::optional<Skin> skin = Read(SkinDocument(c.changes));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->keyInk, c.expected) << SkinDocument(c.changes);
  }
}

}  // namespace
