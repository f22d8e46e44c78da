/*
 * Follows a pressed key from the queue to a quad on screen. Flush turns queued keys into labels in
 * a ring of slots, each with a start time, and Quads places the labels that are still showing at a
 * given time. The curve tests check scale, opacity and motion as plain functions of a label's age,
 * and the later tests build on them.
 */
#include <gtest/gtest.h>

#include "pet/behaviour/key_cell_projection.h"
#include "pet/behaviour/key_cell_table.h"
#include "pet/behaviour/key_codes.h"
#include "pet/behaviour/key_glyph_cells.h"
#include "pet/behaviour/key_ink_labels.h"

namespace {

class NoCharacters : public KeyboardLayout {
 public:
  // Offers no character for any key, so labels come out the same whatever keyboard layout the
  // machine uses.
  char32_t Character(std::uint32_t, bool) const override { return 0; }
};

TEST(KeyInkCurves, FollowKeyframesAndFades) {
  struct Case {
    double age, scaleX, scaleY, opacity;
  };
  // Between keyframes the scale follows a smoothstep: age 0.027 is 0.3 of the way to 0.09, and 3 *
  // 0.09 - 2 * 0.027 = 0.216. Opacity eases in over 0.055, holds until 0.34 and falls evenly to 0
  // at 0.68.
  const Case cases[] = {
      {0, 0.96 * 1.06, 0.96 * 0.58, 0},
      {0.027, 0.96 * (1.06 + 0.08 * 0.216), 0.96 * (0.58 + 0.75 * 0.216), 1 - (1 - 0.027 / 0.055) * (1 - 0.027 / 0.055)},
      {0.0275, KeyInkScaleX(0.0275), KeyInkScaleY(0.0275), 0.75},
      {0.045, 0.96 * 1.10, 0.96 * 0.955, 1 - (1 - 0.045 / 0.055) * (1 - 0.045 / 0.055)},  // half way to the 2nd keyframe
      {0.055, KeyInkScaleX(0.055), KeyInkScaleY(0.055), 1},
      {0.09, 0.96 * 1.14, 0.96 * 1.33, 1},
      {0.17, 0.96 * 1.035, 0.96 * 0.9, 1},
      {0.245, 0.96 * 0.985, 0.96 * 1.045, 1},
      {0.32, 0.96, 0.96, 1},
      {0.34, 0.96, 0.96, 1},
      {0.51, 0.96, 0.96, 0.5},
      {0.68, 0.96, 0.96, 0},
      {5, 0.96, 0.96, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(KeyInkScaleX(c.age), c.scaleX, 1e-12) << c.age;
    EXPECT_NEAR(KeyInkScaleY(c.age), c.scaleY, 1e-12) << c.age;
    EXPECT_NEAR(KeyInkOpacity(c.age), c.opacity, 1e-12) << c.age;
  }
}

TEST(KeyInkCurves, LabelsRiseAndDriftAwayFromTheMiddle) {
  const GlyphCell cell{0, 0, 40, 60};
  struct Case {
    CameraPoint point;
    std::uint32_t counter;
    double drift, rise;
  };
  // Camera x 892 is the dividing line, and a point right on it drifts to the right. The counter
  // varies the distances: for 3 the drift is 51 % 39 + 53 = 65 and the rise 0.7 * (33 % 29 + 140).
  const Case cases[] = {
      {{892, 900}, 0, 53, 98},
      {{891.9, 900}, 0, -53, 98},
      {{1000, 900}, 3, 65, 0.7 * 144},
      {{700, 900}, 30, -(510 % 39 + 53), 0.7 * (330 % 29 + 140)},
  };
  for (const Case& c : cases) {
    const KeyInkLabel label = MakeKeyInkLabel(c.point, cell, c.counter, 2);
    // The glyph's bottom centre sits on the point, hence half the width of 40 and the full height
    // of 60.
    EXPECT_NEAR(label.startX, c.point.x / 1.48 - 20, 1e-9);
    EXPECT_NEAR(label.startY, (c.point.y - 22) / 1.48 - 60, 1e-9);
    const KeyInkPose start = KeyInkPoseAt(label, 0), middle = KeyInkPoseAt(label, 0.34),
                     end = KeyInkPoseAt(label, 0.68), after = KeyInkPoseAt(label, 3);
    EXPECT_NEAR(start.x, label.startX, 1e-9);
    EXPECT_NEAR(end.x - start.x, c.drift, 1e-9) << c.counter;
    // Half way through its life a label has made 0.3125 of its drift but 0.75 of its rise, so it
    // goes up first and sideways later.
    EXPECT_NEAR(middle.x - start.x, c.drift * (0.125 + 0.1875), 1e-9);
    EXPECT_NEAR(start.y - end.y, c.rise, 1e-9);
    EXPECT_NEAR(start.y - middle.y, 0.75 * c.rise, 1e-9);  // slowing to rest
    EXPECT_NEAR(after.x, end.x, 1e-9);
    EXPECT_NEAR(after.y, end.y, 1e-9);
  }
}

Frame CameraFrame() {
  Frame frame;
  frame.resolution = {504, 374, 1, 0};
  // The zoom is 0.25 and the camera centre 800, 700; the window centre is 252, 187. The quad test
  // uses these numbers.
  frame.nativeCamera = {0.25f, 800, 700, 0};
  return frame;
}

TEST(KeyInkLabels, SixKeysInOneFrameMakeFiveLabels) {
  KeyInkQueue queue;
  for (std::uint32_t key : {'Q', 'W', 'E', 'R', 'T', 'Y'}) queue.Push(key, false);
  KeyInkLabels labels;
  EXPECT_EQ(labels.Flush(queue, NoCharacters(), CameraFrame(), 1), 5);
  EXPECT_TRUE(queue.Empty());
  // Q, the oldest key, is the one dropped. Glyphs are indexed from '!', which is character 33.
  EXPECT_EQ(labels.Slot(0)->cell.x, GlyphCellTable['W' - 33].x);
  EXPECT_EQ(labels.Slot(4)->cell.x, GlyphCellTable['Y' - 33].x);
}

TEST(KeyInkLabels, SeventhLabelReusesTheSecondSlotAndUnlabelledKeysAreSkipped) {
  KeyInkLabels labels;
  KeyInkQueue queue;
  for (std::uint32_t key : {'A', 'B', 'C', 'D', 'E'}) queue.Push(key, false);
  labels.Flush(queue, NoCharacters(), CameraFrame(), 1);
  queue.Push(VirtualKey::Oem1, false);  // no character in this layout: no label, no slot used
  queue.Push('F', false);
  queue.Push('G', false);
  EXPECT_EQ(labels.Flush(queue, NoCharacters(), CameraFrame(), 2), 2);
  // Five labels and then two; the key without a label did not count. The sixth and seventh labels
  // have counters 5 and 6, which wrap to slots 0 and 1.
  EXPECT_EQ(labels.Counter(), 7u);
  EXPECT_EQ(labels.Slot(0)->startTime, 2);
  EXPECT_EQ(labels.Slot(1)->startTime, 2);
  EXPECT_EQ(labels.Slot(1)->cell.x, GlyphCellTable['G' - 33].x);
  EXPECT_EQ(labels.Slot(2)->startTime, 1);
  // The newest start plus a label's life of 0.68.
  EXPECT_DOUBLE_EQ(labels.EndTime(), 2.68);
  labels.Clear();
  EXPECT_EQ(labels.Counter(), 0u);
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  EXPECT_EQ(labels.Quads(2.1, quads), 0);
}

// After the slots wrap, the newest label must still come last, so it is drawn over the others.
TEST(KeyInkLabels, QuadsComeOldestFirstAcrossTheSlotWrap) {
  KeyInkLabels labels;
  KeyInkQueue queue;
  for (std::uint32_t key : {'A', 'B', 'C'}) queue.Push(key, false);
  labels.Flush(queue, NoCharacters(), CameraFrame(), 1);
  for (std::uint32_t key : {'D', 'E', 'F', 'G'}) queue.Push(key, false);
  labels.Flush(queue, NoCharacters(), CameraFrame(), 1.1);
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  // Seven labels went into five slots, so F and G replaced A and B. The oldest left is C in slot
  // 2, and the order runs on from there through the wrap.
  ASSERT_EQ(labels.Quads(1.2, quads), 5);
  const char expected[] = {'C', 'D', 'E', 'F', 'G'};
  for (int i = 0; i < 5; ++i) {
    const GlyphCell& cell = GlyphCellTable[expected[i] - 33];
    EXPECT_EQ(quads[i].atlasLeft, cell.x) << i;
    EXPECT_EQ(quads[i].atlasTop, cell.y) << i;
  }
}

TEST(KeyInkLabels, UnlistedKeyShowsOverTheSpaceBar) {
  KeyInkQueue queue;
  queue.Push(VirtualKey::Insert, false);
  KeyInkLabels labels;
  labels.Flush(queue, NoCharacters(), CameraFrame(), 0);
  const CameraPoint space = ProjectKeyCell(6.875, 5.5);
  // Past the printable characters, whose last index is 126 - 33 = 93.
  const GlyphCell& ins = GlyphCellTable[105];
  EXPECT_NEAR(labels.Slot(0)->startX, space.x / 1.48 - ins.width * 0.5, 1e-9);
  EXPECT_LT(labels.Slot(0)->drift, 0);  // the space bar lies left of camera x 892
}

TEST(KeyInkLabels, QuadsScaleAboutTheGlyphBottomCentreInWindowPixels) {
  KeyInkQueue queue;
  queue.Push('A', false);
  KeyInkLabels labels;
  const Frame frame = CameraFrame();
  labels.Flush(queue, NoCharacters(), frame, 10);
  std::array<KeyInkQuad, kKeyInkSlots> quads;
  ASSERT_EQ(labels.Quads(10.32, quads), 1);
  const KeyInkQuad& quad = quads[0];
  const GlyphCell& cell = GlyphCellTable['A' - 33];
  const KeyInkPose pose = KeyInkPoseAt(*labels.Slot(0), 0.32);
  // The camera zoom times the 1.48 camera units in one label unit.
  const double scale = 0.25 * 1.48;
  EXPECT_NEAR(quad.right - quad.left, cell.width * 0.96 * scale, 1e-3);
  EXPECT_NEAR(quad.bottom - quad.top, cell.height * 0.96 * scale, 1e-3);
  EXPECT_NEAR((quad.left + quad.right) / 2, scale * (pose.x + cell.width * 0.5) + 252 - 0.25 * 800, 1e-3);
  // The bottom edge does not depend on the 0.96 scale, because the glyph grows and shrinks about
  // its bottom centre.
  EXPECT_NEAR(quad.bottom, scale * (pose.y + cell.height) + 187 - 0.25 * 700, 1e-3);
  EXPECT_EQ(quad.atlasLeft, cell.x);
  EXPECT_EQ(quad.atlasBottom, cell.y + cell.height);
  EXPECT_FLOAT_EQ(quad.opacity, 1);
  // Age 0.7 is past the life of 0.68, so the label gives no quad although its slot is still
  // filled.
  EXPECT_EQ(labels.Quads(10.7, quads), 0);
}

}  // namespace
