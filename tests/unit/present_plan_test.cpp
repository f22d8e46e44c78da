#include <gtest/gtest.h>

#include "pet/render/logic/present_plan.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

TEST(PlanPresent, ShowsTheChangedBoxesAndTheLabelsNowAndBefore) {
  ChangeBoxes changed;
  changed.Add(Int4{10, 10, 50, 40});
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
  most.Add(Int4{0, 0, kW, 200});
  EXPECT_TRUE(PlanPresent(nullptr, Int4{}, Int4{}, kW, kH, true).whole);
  EXPECT_TRUE(PlanPresent(&small, Int4{}, Int4{}, kW, kH, false).whole);
  EXPECT_TRUE(PlanPresent(&most, Int4{}, Int4{}, kW, kH, true).whole);
}

}  // namespace
