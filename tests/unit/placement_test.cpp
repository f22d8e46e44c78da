/*
 * Checks the arithmetic that sizes and places the pet's window. MulDiv scales whole numbers with
 * rounding, PetHeightForWidth gives the height that belongs to a width, and FitPetRect turns a
 * request into a rectangle placed against the work area. Rectangles are left, top, right, bottom
 * in pixels.
 */
#include "pet/app/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDivTest, RoundsHalfAwayFromZeroAndRejectsBadDivisors) {
  struct Case { int number, numerator, denominator, expected; };
  // A result of -1 marks a zero divisor or a quotient too large for 32 bits, so a caller cannot
  // tell it from a true -1.
  const Case cases[] = {
      {336, 96, 96, 336},
      {336, 144, 96, 504},
      {5, 1, 2, 3},          // 2.5 rounds up
      {-5, 1, 2, -3},        // -2.5 rounds away from zero
      {5, -1, 2, -3},
      {7, 1, 3, 2},          // 2.33
      {8, 1, 3, 3},          // 2.67
      {181, 120, 96, 226},   // 226.25
      {1, 1, 0, -1},
      {0x7FFFFFFF, 4, 1, -1},  // does not fit 32 bits
      {0x7FFFFFFF, 4, 4, 0x7FFFFFFF},  // the product is taken in 64 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(PetHeightTest, RoundsToNearestWithTiesToEven) {
  struct Case { int width, height; };
  // Heights follow width * 428 / 576. For 504 that is 374.5, a tie that stays at the even 374,
  // where the rounding of MulDiv would give 375.
  const Case cases[] = {
      {336, 250},  // 249.67
      {504, 374},  // remainder 288, 374 even stays
      {360, 268},  // remainder 288, 267 odd goes up
      {180, 134},  // 133.75
      {1100, 817}, // 817.36
      {576, 428},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PetHeightForWidth(c.width), c.height) << c.width;
}

TEST(FitPetRectTest, SizesFromLogicalWidthAndDpi) {
  PlacementRequest request;
  // This window is 504 by 374, yet the first result is 336 by 250: only its corner is used.
  request.window = {100, 100, 604, 474};
  request.workArea = {0, 0, 1920, 1040};
  request.logicalWidth = 336;
  request.dpi = 96;
  EXPECT_EQ(FitPetRect(request), (PixelRect{100, 100, 436, 350}));
  // 336 * 144 / 96 gives a width of 504, and its height is 374.
  request.dpi = 144;
  EXPECT_EQ(FitPetRect(request), (PixelRect{100, 100, 604, 474}));
}

TEST(FitPetRectTest, ChoosesOrKeepsAndClampsThePosition) {
  struct Case {
    const char* what;
    PixelRect window, work;
    int logicalWidth;
    bool initial, saved;
    PixelRect expected;
  };
  const PixelRect work{0, 0, 1920, 1040};
  const PixelRect secondMonitor{1920, 0, 3200, 1024};
  // A first start without a saved position leaves 18 pixels to the right and below: 1920 - 18 -
  // 336 = 1566 and 1040 - 18 - 250 = 772. Clamping leaves no such margin, so a window dragged too
  // far ends at 1920 - 336 = 1584.
  const Case cases[] = {
      {"first start goes to the bottom-right corner", {0, 0, 504, 374}, work, 336, true, false,
       {1566, 772, 1902, 1022}},
      {"the corner of the monitor the window is on", {2000, 10, 2504, 384}, secondMonitor, 336, true, false,
       {2846, 756, 3182, 1006}},
      {"a saved position is kept", {700, 300, 1204, 674}, work, 336, true, true, {700, 300, 1036, 550}},
      {"later fits keep the current position", {700, 300, 1036, 550}, work, 336, false, false,
       {700, 300, 1036, 550}},
      {"dragged past the right and bottom edges", {1800, 1000, 2136, 1250}, work, 336, false, false,
       {1584, 790, 1920, 1040}},
      {"dragged past the left and top edges", {-200, -90, 136, 160}, work, 336, false, false,
       {0, 0, 336, 250}},
      {"a saved position on a monitor that is gone", {5000, 3000, 5336, 3250}, work, 336, true, true,
       {1584, 790, 1920, 1040}},
      {"wider and taller than the work area aligns left and top", {300, 200, 1400, 1017},
       {0, 0, 800, 600}, 1100, true, false, {0, 0, 1100, 817}},
  };
  for (const Case& c : cases) {
    PlacementRequest request{c.window, c.work, c.logicalWidth, 96, c.initial, c.saved};
    EXPECT_EQ(FitPetRect(request), c.expected) << c.what;
  }
}

}  // namespace
