/*
 * Checks how a shape, a row of 22 integers in thousandths, passes between its text form, its
 * packed floats and the preset file. The helpers start from the default shape's text and alter or
 * shorten it, so a case differs from a valid text in one known place. Strict parsing wants a full
 * text with values on their steps, lenient parsing also takes certain shorter texts and off-step
 * values, and the preset file has looser number rules still. The file tests each work in a fresh
 * temporary folder that is deleted afterwards.
 */
#include "pet/skins/shape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pet/skins/shape_presets.h"
#include "temp_folder.h"

namespace {

constexpr const char* kDefaultText =
    "1000,1000,1000,1000,1000,1000,351,1000,500,1000,1000,1000,1000,1000,1000,1000,1000,0,0,0,0,0";

// The default shape's text with value `index` replaced.
std::string DefaultTextWith(int index, const std::string& value) {
  // The replacement goes in unchecked, so it may be malformed; the other 21 values stay valid and
  // cannot cause a rejection themselves.
  Shape shape = DefaultShape();
  std::string text;
  for (int i = 0; i < kShapeParameterCount; ++i) {
    if (i > 0) text += ',';
    text += i == index ? value : std::to_string(shape[i]);
  }
  return text;
}

// The first `count` values of a shape text.
std::string TextPrefix(const std::string& text, int count) {
  // Each pass sets pos just behind the next comma, so pos - 1 is the comma that ends the prefix.
  // The count must be 1 to 22. At 22 the last search finds no comma, npos + 1 wraps to 0 and pos -
  // 1 wraps back, which yields the whole text.
  std::size_t pos = 0;
  for (int i = 0; i < count; ++i) pos = text.find(',', pos) + 1;
  return text.substr(0, pos - 1);
}

std::string DefaultTextPrefix(int count) { return TextPrefix(kDefaultText, count); }

TEST(ShapeTable, DefaultShapeFormatsAsTheKnownText) {
  EXPECT_EQ(FormatShapeText(DefaultShape()), kDefaultText);
  EXPECT_TRUE(IsDefaultShape(DefaultShape()));
  Shape changed = DefaultShape();
  // The last value is changed, so a comparison that stopped early would miss it.
  changed[21] = 1000;
  EXPECT_FALSE(IsDefaultShape(changed));
}

TEST(ShapeTable, EveryDefaultLiesInRangeOnItsStep) {
  for (const ShapeParameter& p : kShapeParameters) {
    EXPECT_TRUE(IsInRange(p, p.defaultValue)) << p.key;
    EXPECT_TRUE(IsOnStep(p, p.defaultValue)) << p.key;
  }
}

struct ParseCase {
  const char* name;
  std::string text;
  // Strict acceptance implies lenient acceptance in all rows; the reverse fails for short texts
  // and off-step values.
  bool strictAccepts;
  bool lenientAccepts;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Lenient parsing takes 17, 18 or 22 values and no count between. It forgives 1005 for value 0,
// but not 500 for a style switch, which must be 0 or 1000. The limit of four digits counts leading
// zeros: 0500 passes and 01000 does not.
const ParseCase kParseCases[] = {
    {"default", kDefaultText, true, true},
    {"empty", "", false, false},
    {"first_17_values", DefaultTextPrefix(17), false, true},
    {"first_18_values", DefaultTextPrefix(18), false, true},
    {"first_16_values", DefaultTextPrefix(16), false, false},
    {"first_19_values", DefaultTextPrefix(19), false, false},
    {"first_20_values", DefaultTextPrefix(20), false, false},
    {"first_21_values", DefaultTextPrefix(21), false, false},
    {"trailing_comma", std::string(kDefaultText) + ",", false, false},
    {"17_values_and_comma", DefaultTextPrefix(17) + ",", false, false},
    {"23_values", std::string(kDefaultText) + ",0", false, false},
    {"head_size_off_step", DefaultTextWith(0, "1005"), false, true},
    {"eye_spacing_step_one", DefaultTextWith(6, "263"), true, true},
    {"style_switch_half", DefaultTextWith(17, "500"), false, false},
    {"last_style_switch_half", DefaultTextWith(21, "500"), false, false},
    {"style_switch_on", DefaultTextWith(19, "1000"), true, true},
    {"below_minimum", DefaultTextWith(0, "740"), false, false},
    {"above_maximum", DefaultTextWith(0, "1260"), false, false},
    {"range_edges", DefaultTextWith(8, "0"), true, true},
    {"five_digits", DefaultTextWith(0, "10000"), false, false},
    {"leading_zeros_five_digits", DefaultTextWith(0, "01000"), false, false},
    {"leading_zero_four_digits", DefaultTextWith(8, "0500"), true, true},
    {"plus_sign", DefaultTextWith(0, "+1000"), false, false},
    {"minus_sign", DefaultTextWith(8, "-0"), false, false},
    {"leading_space", DefaultTextWith(0, " 1000"), false, false},
    {"trailing_space", std::string(kDefaultText) + " ", false, false},
    {"empty_value", DefaultTextWith(3, ""), false, false},
    {"line_break", std::string(kDefaultText) + "\r\n", false, false},
};

class ParseShapeTextTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseShapeTextTest, AcceptsOnlyWellFormedTexts) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseShapeText(c.text, true).has_value(), c.strictAccepts) << c.text;
  EXPECT_EQ(ParseShapeText(c.text, false).has_value(), c.lenientAccepts) << c.text;
  // Widening byte by byte is correct here because the case texts are plain ASCII.
  const std::u16string wide(c.text.begin(), c.text.end());
  EXPECT_EQ(ParseShapeText(wide, false).has_value(), c.lenientAccepts) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseShapeTextTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseShapeText, OlderTextsKeepTheLaterDefaults) {
  Shape expected = DefaultShape();
  expected[0] = 1200;
  expected[16] = 720;
  Shape written = expected;
  // Had the parser filled value 17 from anything but the default, this 1000 would stand out
  // against the expected 0.
  written[17] = 1000;  // cut off below
  EXPECT_EQ(ParseShapeText(TextPrefix(FormatShapeText(written), 17), false), expected);
}

TEST(ParseShapeText, RoundTripsEveryValueOfTheTable) {
  Shape shape{};
  for (int i = 0; i < kShapeParameterCount; ++i) {
    // Alternating the two ends of the ranges makes a swap of neighbouring values visible, as well
    // as a limit that is wrongly excluded.
    shape[i] = i % 2 ? kShapeParameters[i].maximum : kShapeParameters[i].minimum;
  }
  EXPECT_EQ(ParseShapeText(FormatShapeText(shape), true), shape);
  shape[6] = 377;
  EXPECT_EQ(ParseShapeText(FormatShapeText(shape), true), shape);
}

// Four values fill one Float4, so value 6 lands in packed[1].z and value 20 in packed[5].x. The 22
// values leave the last two components over, and these are zero.
TEST(PackShape, DividesByAThousandInTableOrder) {
  Shape shape = DefaultShape();
  shape[0] = 1250;
  shape[20] = 1000;
  shape[21] = 1000;
  const auto packed = PackShape(shape);
  EXPECT_EQ(packed[0], (Float4{1.25f, 1, 1, 1}));
  EXPECT_FLOAT_EQ(packed[1].z, 0.351f);
  EXPECT_FLOAT_EQ(packed[2].x, 0.5f);
  EXPECT_EQ(packed[4], (Float4{1, 0, 0, 0}));
  EXPECT_EQ(packed[5], (Float4{1, 1, 0, 0}));
}

// Value 0 has a step of 10 and a range of 750 to 1250: 1005 lies halfway and goes up to 1010, 995
// goes up to 1000, and 2000 is clamped to 1250. Value 6 has a step of 1.
TEST(Snap, RoundsHalvesAwayFromZeroAndClamps) {
  const ShapeParameter& head = kShapeParameters[0];
  const ShapeParameter& spacing = kShapeParameters[6];
  const struct {
    const ShapeParameter& parameter;
    double number;
    int expected;
  } cases[] = {{head, 1005, 1010}, {head, 1004.9, 1000}, {head, 995, 1000}, {head, 2000, 1250},
               {head, 100, 750},   {spacing, 351.5, 352}, {spacing, 351.4, 351}};
  for (const auto& c : cases) EXPECT_EQ(Snap(c.parameter, c.number), c.expected) << c.number;
}

class ShapePresetFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder("purrkey-shape");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void WriteFile(const std::string& content) {
    // Binary mode keeps the line ends as given; text mode on Windows would turn each \n into \r\n.
    std::ofstream(ShapePresetFile(folder_), std::ios::binary) << content;
  }
  std::string ReadFile() {
    std::ifstream in(ShapePresetFile(folder_), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path folder_;
};

TEST_F(ShapePresetFileTest, MissingFileGivesTheBuiltInPresetOnly) {
  const auto presets = ReadShapePresets(folder_);
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0].name, "默认猫");
  EXPECT_EQ(presets[0].values, DefaultShape());
}

// An unusable line is skipped without using up a number, so the last line, the ninth, becomes
// preset 2. This reader allows the sign and spaces in " +0 ", which ParseShapeText rejects, and it
// skips the UTF-8 byte order mark.
TEST_F(ShapePresetFileTest, UsableLinesBecomeNumberedPresets) {
  Shape snapped = DefaultShape();
  snapped[0] = 1010;
  WriteFile("\xEF\xBB\xBF" + DefaultTextWith(0, "1005") + "\r\n" +  // snapped to 1010
            DefaultTextWith(17, "500") + "\n" +                     // style switch off its step
            DefaultTextPrefix(21) + "\n" +                          // too few values
            DefaultTextWith(0, "1260") + "\n" +                     // out of range
            DefaultTextWith(0, "x") + "\n" +                        // not a number
            DefaultTextWith(1, "1e3") + "\n" +                      // not an integer
            DefaultTextWith(0, "+-1000") + "\n" +                   // two signs
            std::string(kDefaultText) + ",0\n" +                    // too many values
            DefaultTextWith(8, " +0 ") + "\n");                     // sign and spaces allowed
  const auto presets = ReadShapePresets(folder_);
  ASSERT_EQ(presets.size(), 3u);
  EXPECT_EQ(presets[1].name, "自定义造型 1");
  EXPECT_EQ(presets[1].values, snapped);
  Shape roundEars = DefaultShape();
  roundEars[8] = 0;
  EXPECT_EQ(presets[2].name, "自定义造型 2");
  EXPECT_EQ(presets[2].values, roundEars);
}

TEST_F(ShapePresetFileTest, AppendWritesCrLfLinesThatReadBack) {
  Shape shape = DefaultShape();
  shape[5] = 1320;
  // A shape equal to the built-in preset is stored all the same, which is why three presets come
  // back.
  ASSERT_EQ(AppendShapePreset(DefaultShape(), folder_), S_OK);
  ASSERT_EQ(AppendShapePreset(shape, folder_), S_OK);
  EXPECT_EQ(ReadFile(), std::string(kDefaultText) + "\r\n" + FormatShapeText(shape) + "\r\n");
  const auto presets = ReadShapePresets(folder_);
  ASSERT_EQ(presets.size(), 3u);
  EXPECT_EQ(presets[2].values, shape);
}

TEST_F(ShapePresetFileTest, AppendAfterALastLineWithoutLineEndKeepsBothPresets) {
  WriteFile(kDefaultText);
  ASSERT_EQ(AppendShapePreset(DefaultShape(), folder_), S_OK);
  // The first line had no line end, so the append has to supply one; otherwise the two texts would
  // run together into one line with too many values.
  EXPECT_EQ(ReadFile(), std::string(kDefaultText) + "\r\n" + kDefaultText + "\r\n");
}

TEST_F(ShapePresetFileTest, AppendIntoAMissingFolderFails) {
  // Appending creates the file but not its folder.
  EXPECT_EQ(AppendShapePreset(DefaultShape(), folder_ / "missing"), E_FAIL);
}

}  // namespace
