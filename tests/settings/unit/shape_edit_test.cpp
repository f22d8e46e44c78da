// The shape editor's model: undo steps (one per drag, one per key press), the 50-step limit, redo,
// the unsaved-changes rule, part resets, the preset menu's entries and the parameter presentation.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "settings/library/settings_error.h"
#include "settings/shape/preset_choices.h"
#include "settings/shape/preview_framing.h"
#include "settings/shape/shape_edit.h"
#include "settings/shape/shape_fields.h"
#include "tests/unit/temp_folder.h"

namespace {

// These are positions in a Shape, and ShapeFields() uses the same order, so kEyeSpacing finds both
// a value and its label and default.
constexpr int kHead = 0;
constexpr int kEyeSize = 4;
constexpr int kEyeSpacing = 6;
constexpr int kTailLength = 15;
constexpr int kEyeStyle = 18;

// Takes the shape by value and returns the changed copy, so calls nest to set several parameters.
// The value goes in raw, without the editor's snapping, so an expected shape must name values the
// editor can really hold.
Shape With(int index, int value, Shape shape = DefaultShape()) {
  shape[index] = value;
  return shape;
}

TEST(ShapeEdit, ADragIsOneUndoStepAndEachKeyPressIsOne) {
  ShapeEdit edit;
  edit.Open(DefaultShape(), DefaultShape());
  int slider = 0;
  edit.BeginDrag(&slider);
  // Starts at 990 because SetField returns false for a value that changes nothing, and the default
  // head is 1000. The 25 values down to 750 must still merge into one step.
  for (int value = 990; value >= 750; value -= 10) EXPECT_TRUE(edit.SetField(kHead, value, &slider));
  edit.EndDrag(&slider);
  for (int press = 1; press <= 3; ++press) EXPECT_TRUE(edit.SetField(kHead, 750 + 10 * press, &slider));

  // The presses left 760, 770 and 780, so three undos walk back to 750, where the drag ended. The
  // fourth takes back the whole drag at once.
  for (const int expected : {770, 760, 750}) {
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(edit.current()[kHead], expected);
  }
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.current(), DefaultShape());
  EXPECT_FALSE(edit.Undo());
}

TEST(ShapeEdit, ASecondDragAndOtherControlsMakeTheirOwnSteps) {
  ShapeEdit edit;
  edit.Open(DefaultShape(), DefaultShape());
  // Only the addresses of these two matter: they tell the editor which control an edit comes from.
  int head = 0, tail = 0;
  edit.BeginDrag(&head);
  edit.SetField(kHead, 1100, &head);
  edit.SetField(kTailLength, 800, &tail);  // a key press on another slider mid-drag
  edit.SetField(kHead, 1200, &head);        // the drag goes on: a step of its own again
  edit.BeginDrag(&head);                    // pressed again
  edit.SetField(kHead, 1250, &head);
  // The state before each of the four edits, newest first. The 1250 edit gets its own step
  // although no EndDrag came between the two presses; merged with the 1200 one, the first undo
  // would land on 1100.
  const Shape steps[] = {With(kHead, 1200, With(kTailLength, 800)), With(kHead, 1100, With(kTailLength, 800)),
                         With(kHead, 1100), DefaultShape()};
  for (const Shape& expected : steps) {
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(edit.current(), expected);
  }
}

TEST(ShapeEdit, KeepsFiftyStepsAndANewEditAfterUndoDropsTheRedos) {
  ShapeEdit edit;
  edit.Open(DefaultShape(), DefaultShape());
  // The values run from 301 to 351, each different from the one before, so all 51 edits count. The
  // states to go back to are the default and 301 to 350, one more than fits, and the default is
  // the one dropped.
  for (int i = 1; i <= 51; ++i) ASSERT_TRUE(edit.SetField(kEyeSpacing, 300 + i));
  int undone = 0;
  while (edit.Undo()) ++undone;
  EXPECT_EQ(undone, 50);
  EXPECT_EQ(edit.current()[kEyeSpacing], 301);  // the first edit's state is the oldest kept

  ASSERT_TRUE(edit.Redo());
  ASSERT_TRUE(edit.Redo());
  EXPECT_EQ(edit.current()[kEyeSpacing], 303);
  EXPECT_TRUE(edit.canRedo());
  // After two redos 48 are still waiting (304 to 351). An edit to any parameter drops them, and
  // the next undo returns to the 303 state it started from.
  edit.SetField(kEyeSize, 900);
  EXPECT_FALSE(edit.canRedo());
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.current(), With(kEyeSpacing, 303));
}

TEST(ShapeEdit, ValuesAreSnappedAndUnchangedValuesMakeNoStep) {
  ShapeEdit edit;
  edit.Open(DefaultShape(), DefaultShape());
  EXPECT_FALSE(edit.SetField(kHead, 1004));  // snaps to the current 1000
  EXPECT_FALSE(edit.canUndo());
  // The head size moves in steps of 10 and a half step rounds up, so 1005 becomes 1010. Values
  // beyond the range are clamped rather than refused: 5000 ends at 1250.
  EXPECT_TRUE(edit.SetField(kHead, 1005));
  EXPECT_EQ(edit.current()[kHead], 1010);
  EXPECT_TRUE(edit.SetField(kHead, 5000));
  EXPECT_EQ(edit.current()[kHead], 1250);
  // A style goes to a far coarser grid than a size: 700 lands on 1000.
  EXPECT_TRUE(edit.SetField(kEyeStyle, 700));
  EXPECT_EQ(edit.current()[kEyeStyle], 1000);
  // Replace follows the same rule as SetField: an equal shape reports false.
  EXPECT_FALSE(edit.Replace(edit.current()));
}

TEST(ShapeEdit, DirtyMeansTheCurrentValuesDifferFromTheSavedOnes) {
  // The saved shape differs from the own shape on purpose. Dirty compares with the saved one, so
  // resetting to the own shape is a change, while going 1100, 1200, 1100 by hand is clean even
  // though it left undo steps behind.
  const Shape saved = With(kHead, 1100);
  const Shape own = DefaultShape();
  const struct {
    const char* what;
    std::function<void(ShapeEdit&)> act;
    bool dirty;
  } cases[] = {
      {"just opened", [](ShapeEdit&) {}, false},
      {"one change", [](ShapeEdit& e) { e.SetField(kTailLength, 800); }, true},
      {"changed back by hand", [](ShapeEdit& e) { e.SetField(kHead, 1200); e.SetField(kHead, 1100); }, false},
      {"changed and undone", [](ShapeEdit& e) { e.SetField(kHead, 1200); e.Undo(); }, false},
      {"undone and redone", [](ShapeEdit& e) { e.SetField(kHead, 1200); e.Undo(); e.Redo(); }, true},
      {"reset to the own shape", [&](ShapeEdit& e) { e.Replace(own); }, true},
      {"closed", [](ShapeEdit& e) { e.SetField(kHead, 1200); e.Close(); }, false},
  };
  for (const auto& c : cases) {
    ShapeEdit edit;
    edit.Open(saved, own);
    c.act(edit);
    EXPECT_EQ(edit.dirty(), c.dirty) << c.what;
  }
}

TEST(ShapeEdit, ResettingAPartTouchesOnlyItsParameters) {
  ShapeEdit edit;
  // The own shape has an eye size of its own, so the reset below has to land on 1100, the value
  // given to Open as the own shape.
  const Shape own = With(kEyeSize, 1100);
  edit.Open(own, own);
  edit.SetField(kEyeSize, 900);
  edit.SetField(kEyeStyle, 1000);
  edit.SetField(kTailLength, 800);
  EXPECT_TRUE(edit.PartDiffersFromOwn(QStringLiteral("眼睛")));
  EXPECT_FALSE(edit.PartDiffersFromOwn(QStringLiteral("耳朵")));  // though other parts differ
  // With nothing to reset in the part, ResetPart reports false, even while the eyes and the tail
  // are changed.
  EXPECT_FALSE(edit.ResetPart(QStringLiteral("耳朵")));

  // Both the eye size and the eye style go back together, and the tail length of 800 stays.
  ASSERT_TRUE(edit.ResetPart(QStringLiteral("眼睛")));
  EXPECT_EQ(edit.current(), With(kTailLength, 800, own));
  EXPECT_FALSE(edit.PartDiffersFromOwn(QStringLiteral("眼睛")));
  EXPECT_TRUE(edit.FieldDiffersFromOwn(kTailLength));
  ASSERT_TRUE(edit.Undo());  // the whole reset was one step
  EXPECT_EQ(edit.current()[kEyeSize], 900);
  EXPECT_EQ(edit.current()[kEyeStyle], 1000);
}

TEST(ShapeFields, PresentTheSharedTable) {
  // Stops the test on a wrong count, because the lines below index into the table.
  ASSERT_EQ(ShapeFields().size(), kShapeParameterCount);
  EXPECT_EQ(ShapeFields()[kEyeSpacing].label, QStringLiteral("眼距"));
  EXPECT_EQ(ShapeFields()[kEyeSpacing].defaultValue, 351);
  EXPECT_EQ(ShapeParts(), (QStringList{"整体", "眼睛", "耳朵", "鼻口", "爪尾"}));

  const auto eyes = FaceStyleChoicesOf(QStringLiteral("CAT_HEAD_EYE_STYLE"));
  ASSERT_TRUE(eyes);
  EXPECT_EQ(eyes->prefix, QStringLiteral("eye"));
  EXPECT_EQ(eyes->labels, (QStringList{"圆眼", "半睁"}));
  // Having choices and having a prefix are separate: this parameter has choices with an empty
  // prefix, while a plain size such as HEAD_SIZE has no choices at all.
  EXPECT_EQ(FaceStyleChoicesOf(QStringLiteral("CAT_HEAD_LONG_HAIR"))->prefix, QString());
  EXPECT_FALSE(FaceStyleChoicesOf(QStringLiteral("HEAD_SIZE")));

  // Values are thousandths shown as percent, with the decimal left out when it is zero: 351 gives
  // 35.1%, 1000 gives 100%.
  const struct {
    int value;
    const char* caption;
  } captions[] = {{1000, "100%"}, {995, "99.5%"}, {351, "35.1%"}, {0, "0%"}, {1380, "138%"}};
  for (const auto& c : captions) EXPECT_EQ(ShapeValueCaption(c.value), QString::fromUtf8(c.caption)) << c.value;
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder of
// its own.
class PresetChoicesTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path File() const { return folder_ / "shape-presets.txt"; }
  std::filesystem::path folder_ = MakeTempFolder("purrkey-presets");
};

TEST_F(PresetChoicesTest, PresetsEqualToTheOwnShapeAreLeftOutAndJunkLinesSkipped) {
  const Shape big = With(kHead, 1200);
  // Two junk lines and two shapes, with mixed line endings. The stream is a temporary, so the file
  // is closed by the end of the statement and complete before it is read.
  std::ofstream(File(), std::ios::binary) << "not a shape\r\n"
                                          << FormatShapeText(big) << "\r\n"
                                          << "1,2,3\n"
                                          << FormatShapeText(DefaultShape()) << "\n";
  // The own shape is the default here, so both the built-in preset and the file's last line are
  // left out and only the big head remains.
  const QList<PresetChoice> forDefault = ReadPresetChoices(folder_, DefaultShape());
  ASSERT_EQ(forDefault.size(), 1);
  EXPECT_EQ(forDefault[0].name, QStringLiteral("自定义造型 1"));
  EXPECT_EQ(forDefault[0].shape, big);

  // Numbers are given before equal shapes are left out, and junk lines take none. The big head is
  // number 1 and drops out, yet the file's default shape keeps number 2.
  const QList<PresetChoice> forBig = ReadPresetChoices(folder_, big);
  ASSERT_EQ(forBig.size(), 2);
  EXPECT_EQ(forBig[0].name, QStringLiteral("默认猫"));
  EXPECT_EQ(forBig[1].name, QStringLiteral("自定义造型 2"));
}

TEST_F(PresetChoicesTest, AFileThatCannotBeReadIsReported) {
  std::filesystem::create_symlink("shape-presets.txt", File());  // a link to itself opens for no one
  try {
    ReadPresetChoices(folder_, DefaultShape());
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.message(), SystemErrorMessage(HResultFromErrno(ELOOP)));
  }
  // Removes the link itself, not what it points to.
  std::filesystem::remove(File());
  EXPECT_EQ(ReadPresetChoices(folder_ / "missing", With(kHead, 800)).size(), 1);  // no file: the built-in one
}

}  // namespace

namespace {

TEST(PreviewFraming, FaceOfTheCatForTheFacePartsAndSidesOnTheGrid) {
  EXPECT_EQ(CameraForPart(QStringLiteral("整体")), kWholeCatCamera);
  EXPECT_EQ(CameraForPart(QStringLiteral("眼睛")), kFaceCamera);
  EXPECT_EQ(CameraForPart(QStringLiteral("耳朵")), kFaceCamera);
  EXPECT_EQ(CameraForPart(QStringLiteral("鼻口")), kFaceCamera);
  EXPECT_EQ(CameraForPart(QStringLiteral("爪尾")), kWholeCatCamera);

  // The shorter side times the scale is rounded up to a multiple of 32, then held between 640 and
  // the largest side. For example, 500 at 1.5 is 750 and becomes 768; 673 becomes 704 while 672
  // stays; 300 is raised to 640, and 1800 is cut to 1280.
  const struct {
    double width, height, scale;
    int largest, side;
  } cases[] = {
      {700, 500, 1.5, 1280, 768}, {300, 300, 1, 1280, 640}, {700, 500, 1.5, 640, 640},
      {1000, 900, 2, 1280, 1280}, {700, 673, 1, 1280, 704},  {700, 672, 1, 1280, 672},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PreviewPixelSide(c.width, c.height, c.scale, c.largest), c.side) << c.width << "x" << c.height << "@" << c.scale;
}

}  // namespace
