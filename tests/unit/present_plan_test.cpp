/*
 * Settles which parts of the window a finished frame has to show, and when it can be drawn
 * straight into the window. PlanPresent turns the changed boxes and the label rectangles, now and
 * before, into either a list of regions or a whole-window plan. WindowFrameState takes such a plan
 * to choose where the frame is drawn, and remembers the box in which the texture lags until it has
 * caught up.
 */
#include <gtest/gtest.h>

#include "pet/render/logic/present_plan.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

TEST(PlanPresent, ShowsTheChangedBoxesAndTheLabelsNowAndBefore) {
  ChangeBoxes changed;
  changed.Add(Int4{10, 10, 50, 40});
  // The old label place needs showing as well as the new one, or the moved label would stay
  // visible there.
  const PresentPlan plan = PlanPresent(&changed, Int4{-5, 200, 30, 230}, Int4{300, 100, 340, 120}, kW, kH, true);
  ASSERT_FALSE(plan.whole);
  ASSERT_EQ(plan.regions.count, 3);
  EXPECT_EQ(plan.regions.boxes[0], (Int4{10, 10, 50, 40}));
  EXPECT_EQ(plan.regions.boxes[1], (Int4{0, 200, 30, 230})) << "clamped to the window";
  EXPECT_EQ(plan.regions.boxes[2], (Int4{300, 100, 340, 120}));
}

TEST(PlanPresent, NothingToShowWhenNothingChangedAndNoLabelsMoved) {
  const ChangeBoxes unchanged;
  const PresentPlan plan = PlanPresent(&unchanged, Int4{}, Int4{}, kW, kH, true);
  EXPECT_FALSE(plan.whole);
  EXPECT_EQ(plan.regions.count, 0);
}

TEST(PlanPresent, WholeWindowWhenAnythingMayHaveChangedOrRegionsCannotBeShown) {
  ChangeBoxes small;
  small.Add(Int4{10, 10, 20, 20});
  ChangeBoxes most;
  // 400 by 200 out of 400 by 300 is two thirds of the window, enough to give up regions.
  most.Add(Int4{0, 0, kW, 200});
  // A null list means the changes are unknown, unlike the empty list above, which yields no
  // regions.
  EXPECT_TRUE(PlanPresent(nullptr, Int4{}, Int4{}, kW, kH, true).whole);
  EXPECT_TRUE(PlanPresent(&small, Int4{}, Int4{}, kW, kH, false).whole);
  EXPECT_TRUE(PlanPresent(&most, Int4{}, Int4{}, kW, kH, true).whole);
}

PresentPlan Regions(std::initializer_list<Int4> boxes) {
  PresentPlan plan;
  plan.whole = false;
  for (const Int4& box : boxes) plan.regions.Add(box);
  return plan;
}

TEST(WindowFrameState, FramesShownByRegionsWithoutLabelsAreDrawnIntoTheWindow) {
  const Int4 none{}, label{5, 5, 40, 20};
  const PresentPlan regions = Regions({{10, 10, 50, 40}});
  const PresentPlan whole;
  const PresentPlan nothing = Regions({});
  struct Case {
    const PresentPlan* plan;
    Int4 labelsNow, labelsBefore;
    bool intoWindow;
  } cases[] = {
      {&regions, none, none, true},   {&whole, none, none, false},    {&nothing, none, none, false},
      {&regions, label, none, false}, {&regions, none, label, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowFrameState::DrawIntoWindow(*c.plan, c.labelsNow, c.labelsBefore), c.intoWindow)
        << c.plan->whole << " " << c.plan->regions.count << " " << c.labelsNow.z << " " << c.labelsBefore.z;
}

TEST(WindowFrameState, TheTextureLagsAroundEveryRectangleDrawnIntoTheWindowUntilCaughtUp) {
  WindowFrameState state;
  EXPECT_FALSE(state.TextureBehind());
  // The empty second box must not stretch the result to the origin.
  state.DrewIntoWindow(Regions({{10, 10, 50, 40}, {0, 0, 0, 0}}).regions);
  EXPECT_TRUE(state.TextureBehind());
  EXPECT_EQ(state.textureBehind, (Int4{10, 10, 50, 40}));
  // Boxes add up to one bounding box: left 10 and bottom 40 stay, top becomes 5 and right 120.
  state.DrewIntoWindow(Regions({{100, 5, 120, 20}}).regions);
  EXPECT_EQ(state.textureBehind, (Int4{10, 5, 120, 40}));
  state.TextureCaughtUp();
  EXPECT_FALSE(state.TextureBehind());
}

}  // namespace
