// What a user sees the pet do: the scripts of tests/replay/scenarios run through purrkey-replay,
// checked in frames.csv by column name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "tests/replay/run_process.h"

namespace {

const std::string kReplay = PURRKEY_BIN_DIR "/purrkey-replay";
const std::filesystem::path kScenarios = PURRKEY_SOURCE_DIR "/tests/replay/scenarios";

// Two frame times within this are the same frame (the scripts' times add up in doubles).
constexpr double kSameTime = 1e-6;

// frames.csv as numbers, looked up by column name and frame time.
class FrameTable {
 public:
  explicit FrameTable(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream header(line);
    for (std::string name; std::getline(header, name, ',');) columns_.emplace(name, columns_.size());
    while (std::getline(lines, line)) {
      std::vector<double>& row = rows_.emplace_back();
      std::istringstream cells(line);
      // Cells that are not numbers (the dirty rectangle) read as NaN.
      for (std::string cell; std::getline(cells, cell, ',');) {
        char* end = nullptr;
        const double value = std::strtod(cell.c_str(), &end);
        row.push_back(end != cell.c_str() && *end == '\0' ? value : std::nan(""));
      }
    }
  }

  std::size_t size() const { return rows_.size(); }
  double Time(std::size_t row) const { return rows_[row][0]; }

  double Value(std::size_t row, const std::string& column) const {
    const auto found = columns_.find(column);
    if (found == columns_.end() || row >= rows_.size() || found->second >= rows_[row].size()) {
      ADD_FAILURE() << "no value for " << column << " in row " << row;
      return std::nan("");
    }
    return rows_[row][found->second];
  }

  // The first frame at or after the time; size() when there is none.
  std::size_t First(double time) const {
    for (std::size_t row = 0; row < rows_.size(); ++row)
      if (Time(row) >= time - kSameTime) return row;
    return rows_.size();
  }

  double At(double time, const std::string& column) const {
    const std::size_t row = First(time);
    if (row == rows_.size()) {
      ADD_FAILURE() << "no frame at or after " << time;
      return std::nan("");
    }
    return Value(row, column);
  }

  // Frames with from <= t < to.
  std::vector<std::size_t> Between(double from, double to) const {
    std::vector<std::size_t> rows;
    for (std::size_t row = First(from); row < rows_.size() && Time(row) < to - kSameTime; ++row) rows.push_back(row);
    return rows;
  }

  double Max(const std::string& column, double from, double to) const {
    double highest = -INFINITY;
    for (std::size_t row : Between(from, to)) highest = std::max(highest, Value(row, column));
    return highest;
  }

  double Min(const std::string& column, double from, double to) const {
    double lowest = INFINITY;
    for (std::size_t row : Between(from, to)) lowest = std::min(lowest, Value(row, column));
    return lowest;
  }

 private:
  std::map<std::string, std::size_t> columns_;
  std::vector<std::vector<double>> rows_;
};

void RunScenario(const std::string& name, std::optional<FrameTable>& table) {
  const std::filesystem::path out = FreshFolder("scenario-" + name);
  const ProcessResult result = RunProcess(kReplay, {(kScenarios / (name + ".txt")).string(), out.string()});
  ASSERT_EQ(result.exitCode, 0) << name << ": " << result.errorOutput;
  table.emplace(ReadWholeFile(out / "frames.csv"));
  ASSERT_GT(table->size(), 0u) << name;
  std::filesystem::remove_all(out);
}

// Where a keyboard cell is drawn, in camera units, keyboard offset included.
struct CameraPoint {
  double x, y;
};

CameraPoint ProjectKeyCell(double column, double rowCentre) {
  const double d = rowCentre * 0.0297 + 1 - 0.0075924;
  return {(8.670046 - column) * 46.93 / d * 0.9 + 745.8435 + 22.156494,
          ((rowCentre * -27.576374 - 15.021999) / d + 163) * 0.9 + 811 + 7};
}

double Smoothstep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// A value expected in the frame at or after a time.
struct Expectation {
  double time;
  const char* column;
  double value;
};

void ExpectValues(const FrameTable& table, const std::vector<Expectation>& expectations, double tolerance = 1e-4) {
  for (const Expectation& e : expectations)
    EXPECT_NEAR(table.At(e.time, e.column), e.value, tolerance) << e.column << " at " << e.time;
}

// Key cells (column, row centre) of the keys the scripts type.
constexpr double kColumnF = 5.25, kColumnJ = 8.25, kColumnK = 9.25, kColumnA = 2.25, kHomeRow = 3.5;

TEST(ReplayScenarios, FThenJStrikeWithTheLeftThenTheRightPawAndTheFocusFollowsBoth) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("f_then_j", table));
  const CameraPoint f = ProjectKeyCell(kColumnF, kHomeRow);
  const CameraPoint j = ProjectKeyCell(kColumnJ, kHomeRow);
  ExpectValues(*table, {
      // "f" at 0.1: the left paw and the focus go to F; the right paw stays where it was.
      {0.1, "feedback7.x", 70}, {0.1, "feedback8.z", kColumnF}, {0.1, "feedback8.w", kHomeRow},
      {0.1, "feedback2.x", 70}, {0.1, "feedback3.z", kColumnF}, {0.1, "feedback3.w", kHomeRow},
      {0.1, "feedback10.x", 0},
      // Drawn once engaged, from the frame after the strike.
      {0.12, "handData2.x", f.x}, {0.12, "handData2.y", f.y},
      // "j" at 0.6: the right paw goes to J, the focus follows, the left paw keeps F.
      {0.6, "feedback10.x", 74}, {0.6, "feedback11.z", kColumnJ}, {0.6, "feedback11.w", kHomeRow},
      {0.6, "feedback2.x", 74}, {0.6, "feedback3.z", kColumnJ}, {0.6, "feedback3.w", kHomeRow},
      {0.6, "feedback7.x", 70}, {0.62, "handData2.x", f.x},
      {0.62, "handData6.x", j.x}, {0.62, "handData6.y", j.y},
  }, 1e-3);
}

TEST(ReplayScenarios, WhileTheRightPawIsOnTheMouseTheLeftPawTypesItsKeysAndHandsThemBack) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("hold_while_on_the_mouse", table));
  // The pointer moves every 0.05 s until 1 s: it never rests the 0.12 s that frees the right paw.
  EXPECT_LT(table->Max("feedback0.z", 0.05, 1.0), 0.12);
  EXPECT_LE(table->Max("feedback10.x", 0, 1.4), 0) << "the right paw took a key while on the mouse";
  const double beforeRightStrike = table->Time(table->First(1.4) - 1);
  ExpectValues(*table, {
      {0.2, "feedback7.x", 65}, {0.2, "feedback8.z", kColumnA},
      // "k" with "a" held: struck by the left paw.
      {0.5, "feedback7.x", 75}, {0.5, "feedback8.z", kColumnK}, {0.5, "feedback8.w", kHomeRow},
      {beforeRightStrike, "feedback7.x", 75},
      // The pointer rested; the right paw strikes its own "k" and the left paw lets go of it.
      {1.4, "feedback10.x", 75}, {1.4, "feedback11.z", kColumnK}, {1.4, "feedback7.x", -75},
  });
}

TEST(ReplayScenarios, RetypingAKeyOnceTheReleaseHasBegunStrikesAgainWithANewDip) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("restrike", table));
  const std::size_t before = table->First(0.5) - 1;
  ASSERT_GE(table->Value(before, "feedback7.y"), 0.32);
  ASSERT_GE(table->Value(before, "feedback7.w") - 1, 0.1);
  ExpectValues(*table, {
      // The strike restarts and a new move begins from the fully lifted paw (1 + 48).
      {0.5, "feedback7.x", 70}, {0.5, "feedback7.y", 0}, {0.5, "feedback7.w", 1},
      {0.5, "feedback9.z", 0}, {0.5, "feedback9.w", 49},
  });
  EXPECT_NEAR(table->Max("handData1.z", 0.1, 0.5), 0.21, 1e-5) << "first dip";
  EXPECT_EQ(table->Max("handData1.z", 0.45, 0.67), 0) << "the dip is gone before the second one";
  EXPECT_NEAR(table->Max("handData1.z", 0.67, 0.9), 0.21, 1e-5) << "second dip";
}

TEST(ReplayScenarios, AVeryLongFrameStepStopsTheTrackersAtTheirCaps) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("long_step", table));
  const std::size_t late = table->First(20);
  ASSERT_LT(late, table->size());
  const double step = table->Value(late, "step");
  EXPECT_GT(step, 19);
  ExpectValues(*table, {
      {20, "clockInput.y", step},
      {20, "feedback2.y", 3}, {20, "feedback2.w", 2},                             // focus: cap 1
      {20, "feedback7.x", 70}, {20, "feedback7.y", 3}, {20, "feedback7.w", 2.125}, // left paw: cap 1.125
      {20, "feedback7.z", 0},
      {20, "feedback10.y", 3}, {20, "feedback10.w", 2.125},
  });
}

TEST(ReplayScenarios, PressesOnTheHeadPetAndPressesOnTheBodyArmAndStartAReaction) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("presses_on_the_cat", table));
  ExpectValues(*table, {
      // Head: the press is seen but never arms; the click starts a pet.
      {0.2, "pickInput.z", 1}, {0.2, "feedback14.y", 0}, {0.2, "feedback14.z", 0},
      {0.8 - 0.02, "headPet.w", 1},
      // Haunch: armed for 0.6 s, then the second press starts a body reaction (class 1).
      {0.8, "feedback14.x", 0}, {0.8, "feedback14.y", 1}, {0.8, "feedback14.z", 0.6},
      {1.1, "feedback14.x", 0.001}, {1.1, "feedback14.y", 1},
      {1.1 + 0.96, "feedback14.y", 1},
      {1.1 + 0.99, "feedback14.x", 0}, {1.1 + 0.99, "feedback14.y", 0},
      // Forepaw: class 2.
      {2.5, "feedback14.y", 1}, {2.8, "feedback14.x", 0.001}, {2.8, "feedback14.y", 2},
      // Beside the window while armed: disarmed; the next press on the cat only arms.
      {5.5, "feedback14.y", 1}, {5.7, "feedback14.y", 0}, {5.7, "feedback14.z", 0},
      {5.9, "feedback14.y", 1},
  });
  EXPECT_EQ(std::abs(table->At(1.1, "feedback14.z")), 1);
  EXPECT_EQ(std::abs(table->At(2.8, "feedback14.z")), 1);
  // The reaction cancels the running pet within 0.18 s; clicks on the body never start one.
  EXPECT_GT(table->At(1.1, "headPet.w"), 0);
  EXPECT_EQ(table->Max("headPet.w", 1.1 + 0.18 + 0.017, 6.5), 0);
  // Presses 0.7 s apart and the press after the disarming start nothing.
  EXPECT_EQ(table->Max("feedback14.x", 4, 6.5), 0);
  EXPECT_EQ(table->At(4.7, "feedback14.y"), 1);
}

// When the blink of 4-second window n starts, on the pet's clock.
double BlinkStart(int n) {
  const auto hash = [](int k) { return ((k % 4093) * 197 + 149) % 4093; };
  const auto random = [&](int k) { return static_cast<double>(hash(k) * hash(k) % 4093) / 4093; };
  return 4.0 * n + (random(n) * 0.48 + 0.16) * 4;
}

TEST(ReplayScenarios, BlinksFollowTheClockAloneAndRecurAfterARestart) {
  std::optional<FrameTable> quiet, busy;
  ASSERT_NO_FATAL_FAILURE(RunScenario("blinks_quiet", quiet));
  ASSERT_NO_FATAL_FAILURE(RunScenario("blinks_busy", busy));
  ASSERT_EQ(quiet->size(), busy->size());
  for (std::size_t row = 0; row < quiet->size(); ++row) {
    ASSERT_NEAR(quiet->Time(row), busy->Time(row), kSameTime);
    EXPECT_EQ(quiet->Value(row, "clockInput.z"), busy->Value(row, "clockInput.z")) << "at " << quiet->Time(row);
  }
  for (int n = 0; n < 3; ++n) {
    const double start = BlinkStart(n);
    SCOPED_TRACE("blink window " + std::to_string(n));
    EXPECT_EQ(quiet->Max("clockInput.z", 4.0 * n, start), 0) << "blinked before " << start;
    EXPECT_EQ(quiet->Max("clockInput.z", start, start + 0.36), 1) << "did not close";
    EXPECT_EQ(quiet->Max("clockInput.z", start + 0.36, 4.0 * (n + 1)), 0) << "still closed";
  }
}

TEST(ReplayScenarios, InLowLoadModeABlinkStartsWithinOneFrameOfItsTime) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("idle_low_load", table));
  constexpr double kInterval = 1.0 / 30;
  for (int n = 0; n < 2; ++n) {
    const double start = BlinkStart(n);
    SCOPED_TRACE("blink at " + std::to_string(start));
    EXPECT_FALSE(table->Between(start - kInterval, start + kSameTime).empty()) << "no frame just before";
    const std::size_t first = table->First(start + 2 * kSameTime);
    ASSERT_LT(first, table->size());
    EXPECT_LE(table->Time(first), start + kInterval + kSameTime);
    EXPECT_GT(table->Value(first, "clockInput.z"), 0);
  }
}

TEST(ReplayScenarios, AttentionFadesBetweenThreeAndThreeAndAHalfSecondsOfRestAndReturnsWithMovement) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("attention", table));
  constexpr double kLastMove = 0.5, kNextMove = 5;
  EXPECT_EQ(table->Min("desktopGaze.z", 0, kLastMove + 3 + kSameTime), 1);
  for (std::size_t row : table->Between(kLastMove + 3, kLastMove + 3.45)) {
    const double rested = table->Time(row) - kLastMove;
    EXPECT_NEAR(table->Value(row, "desktopGaze.z"), 1 - Smoothstep((rested - 3) / 0.45), 1e-5) << "after " << rested;
  }
  EXPECT_EQ(table->Max("desktopGaze.z", kLastMove + 3.45, kNextMove + kSameTime), 0);
  EXPECT_LT(table->Max("desktopGaze.z", kNextMove, kNextMove + 0.16), 1);
  EXPECT_EQ(table->Min("desktopGaze.z", kNextMove + 0.16, 5.5), 1);
}

TEST(ReplayScenarios, AClickShorterThanAFramePressesTheDrawnButtonButNotWhileTheRightPawTypes) {
  std::optional<FrameTable> table;
  ASSERT_NO_FATAL_FAILURE(RunScenario("short_click", table));
  constexpr double kClick = 0.512, kMinimumPress = 0.085;
  const std::size_t after = table->First(kClick);
  ASSERT_LT(after, table->size());
  EXPECT_NEAR(table->Value(after, "feedback13.z"), kMinimumPress - table->Value(after, "step"), 1e-5);
  EXPECT_GT(table->Min("feedback13.x", kClick, kClick + kMinimumPress), 0);
  EXPECT_EQ(table->Max("feedback13.x", kClick, kClick + kMinimumPress), 1);
  // Released at 15 per second once the minimum press is over.
  EXPECT_EQ(table->Max("feedback13.x", kClick + kMinimumPress + 1.0 / 15 + 1.0 / 60, 1.0), 0);

  // The second click comes while "j" keeps the right paw engaged over the keyboard.
  constexpr double kClickWhileTyping = 1.202;
  std::size_t row = table->First(kClickWhileTyping);
  ASSERT_GT(table->Value(row, "feedback10.z"), 0);
  for (; row < table->size() && table->Value(row, "feedback10.z") > 0; ++row)
    EXPECT_EQ(table->Value(row, "feedback13.x"), 0) << "pressed at " << table->Time(row);
}

}  // namespace
