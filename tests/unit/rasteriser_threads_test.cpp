/*
 * Checks two decisions made from the processor count and the user's LP_NUM_THREADS: whether to cap
 * the rasteriser's threads, and whether a second screen without threads is wanted. Any value
 * already set, even an empty one, turns both off.
 */
#include "platform/rasteriser_threads.h"

#include <gtest/gtest.h>

TEST(RasteriserThreads, OnlyManyProcessorsWithoutTheUsersOwnCountAreCapped) {
  struct Case {
    int processors;
    const char* existing;
    std::optional<int> threads;
  };
  // Exactly kRasteriserThreadCap processors give no value; one more gives the cap.
  const Case cases[] = {
      {1, nullptr, std::nullopt},  {2, nullptr, std::nullopt},    {kRasteriserThreadCap, nullptr, std::nullopt},
      {kRasteriserThreadCap + 1, nullptr, kRasteriserThreadCap}, {64, nullptr, kRasteriserThreadCap},
      {64, "15", std::nullopt},    {64, "", std::nullopt},        {2, "4", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RasteriserThreadsFor(c.processors, c.existing), c.threads)
        << c.processors << " processors, LP_NUM_THREADS " << (c.existing != nullptr ? c.existing : "unset");
}

TEST(RasteriserThreads, ASecondScreenWithoutThreadsOnlyWhereTheDriverStartsThreadsOfItsOwnChoosing) {
  struct Case {
    int processors;
    const char* existing;
    bool wanted;
  };
  // Two processors are enough to want the screen, and "0" counts as the user's choice like any
  // other value.
  const Case cases[] = {
      {1, nullptr, false}, {2, nullptr, true}, {64, nullptr, true}, {64, "4", false}, {64, "0", false}, {64, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WantsThreadlessScreen(c.processors, c.existing), c.wanted)
        << c.processors << " processors, LP_NUM_THREADS " << (c.existing != nullptr ? c.existing : "unset");
}
