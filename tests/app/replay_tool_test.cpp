// purrkey-replay as a process: script errors, frames.csv, summary.txt, PNG output, the loop's pacing.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <map>

#include "tests/replay/run_process.h"

namespace {

// The two macros must expand to string literals, because they are joined to the text beside them
// at compile time.
const std::string kReplay = PURRKEY_BIN_DIR "/purrkey-replay";
const std::string kScripts = PURRKEY_SOURCE_DIR "/tests/replay/";

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // getline yields nothing after a final separator, so the empty last cell is added by hand:
  // "a,b," gives "a", "b" and "". Empty text still gives no parts. Without this, a row ending in
  // an empty cell would come out one shorter than the header.
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// frames.csv as rows of named cells.
struct FrameTable {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};

// The first line names the columns and the lines after it become maps keyed by those names, so
// tests can look cells up without knowing their position. Looking up a column that a short row
// lacks throws from at().
FrameTable ReadFrameTable(const std::filesystem::path& file) {
  FrameTable table;
  std::istringstream lines(ReadWholeFile(file));
  std::string line;
  std::getline(lines, line);
  table.header = SplitOn(line, ',');
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = SplitOn(line, ',');
    // A row of the wrong width is reported but still stored, which is why the loop below stops at
    // the shorter of the two lengths.
    EXPECT_EQ(cells.size(), table.header.size()) << line;
    std::map<std::string, std::string>& row = table.rows.emplace_back();
    for (std::size_t i = 0; i < cells.size() && i < table.header.size(); ++i) row[table.header[i]] = cells[i];
  }
  return table;
}

// Reads pairs of a word and an integer, separated by any white space. Reading ends at the first
// value that is not an integer, so pairs after it are absent from the map and at() on them throws.
std::map<std::string, int> ReadSummary(const std::filesystem::path& file) {
  std::map<std::string, int> summary;
  std::istringstream lines(ReadWholeFile(file));
  std::string key;
  int value = 0;
  while (lines >> key >> value) summary[key] = value;
  return summary;
}

ProcessResult Replay(const std::string& script, const std::filesystem::path& outDir) {
  return RunProcess(kReplay, {script, outDir.string()});
}

// Rejected scripts share one contract: exit code 2, the offending line and the reason in the error
// output, and no frame table left behind.
TEST(ReplayTool, MalformedLinesStopWithTheirLineNumber) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"size 96 72\nfrobnicate 1\n", 2, "unknown command"},
      {"# comment\n\nsize 96\n", 3, "takes 2 arguments"},
      {"size 0 72\n", 1, "size"},
      {"run 2\nrun 1\n", 2, "time goes back"},
      {"frames 0 1 60\npointer 0.5 0.1 0.1 0.1 0.1\n", 2, "time goes back"},
      {"pointer 0 x 0.5 0.5 0.5\n", 1, "not a number"},
      {"pointer 0 1.5 0.5 0.5 0.5\n", 1, "0..1"},
      {"png 0 ../outside\n", 1, "png name"},
      {"png 0 .hidden\n", 1, "png name"},
      {"png 0 cat inked\n", 1, "'labels' or nothing"},
      {"prefs office=2\n", 1, "0 or 1"},
      {"prefs volume=1\n", 1, "unknown preference"},
      {"frames 0 1 0\n", 1, "frames per second"},
      {"frames 1 0 60\n", 1, "end before"},
      {"key 0 65 sideways\n", 1, "'down' or 'up'"},
      {"key 0 -3 down\n", 1, "whole number"},
      {"button 0 middle down\n", 1, "'left' or 'right'"},
      {"size 96 72\nrun 100000\n", 2, "at most 3600 s"},
      {"frames 0 3600.5 1\n", 1, "at most 3600 s"},
      {"frames 0 300 60\nframes 300 600.01 60\n", 2, "more than 36000 frames"},
  };
  const std::filesystem::path folder = FreshFolder("replay-malformed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::filesystem::path script = folder / "script.txt";
    // The unnamed stream is destroyed at the end of the statement, so the script is flushed and
    // closed before the tool opens it. The other tests write their scripts the same way.
    std::ofstream(script) << c.script;
    const std::filesystem::path out = folder / "out";
    // The cases share one folder, so the output is cleared to keep files of one case from deciding
    // the check of the next.
    std::filesystem::remove_all(out);
    const ProcessResult result = Replay(script.string(), out);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errorOutput.find("line " + std::to_string(c.line) + ":"), std::string::npos) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(c.says), std::string::npos) << result.errorOutput;
    // This also covers scripts whose first line is a valid request for frames: an error further
    // down must still leave no table.
    EXPECT_FALSE(std::filesystem::exists(out / "frames.csv"));
  }
}

// Wrong usage and a script that cannot be read give the same exit code as a malformed script. Code
// 1 is kept for runs that fail after the script was accepted, as in the next test.
TEST(ReplayTool, UsageAndUnreadableScriptExitWithTwo) {
  EXPECT_EQ(RunProcess(kReplay, {}).exitCode, 2);
  const ProcessResult missing = Replay("/nonexistent/script.txt", FreshFolder("replay-missing"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.errorOutput.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(ReplayTool, OutputFolderThatCannotBeMadeFailsWithTheCode) {
  const std::filesystem::path folder = FreshFolder("replay-badout");
  // A regular file stands where the parent of the output folder would have to be, so creating the
  // folder fails whatever the user's permissions are.
  std::ofstream(folder / "file") << "not a folder";
  const ProcessResult result = Replay(kScripts + "frames_and_png.txt", folder / "file" / "out");
  EXPECT_EQ(result.exitCode, 1);
  // Only the leading digits of the code are compared, so the rest may differ with the cause of the
  // failure.
  EXPECT_NE(result.errorOutput.find("Purrkey 0x8007"), std::string::npos) << result.errorOutput;
}

// Checks the layout of the table first and the values after it, since the lookups by name below
// depend on the header being right.
TEST(ReplayTool, FramesTableHoldsEveryFrameAndTheBlockByName) {
  const std::filesystem::path out = FreshFolder("replay-frames");
  const ProcessResult result = Replay(kScripts + "frames_and_png.txt", out);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const FrameTable table = ReadFrameTable(out / "frames.csv");

  // 5 columns of how the frame was drawn, then the 248 floats of the block in member order.
  ASSERT_EQ(table.header.size(), 5u + 248u);
  const std::vector<std::string> first(table.header.begin(), table.header.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"t", "step", "change", "partial", "dirty", "resolution.x"}));
  // Six groups of four floats come before feedback0, so it starts at column 5 + 24 = 29. Its 16
  // groups fill 64 columns, up to 92, and handData0 follows at 93. A member added to or moved
  // within the block shifts these positions.
  EXPECT_EQ(table.header[5 + 6 * 4], "feedback0.x");
  EXPECT_EQ(table.header[5 + 22 * 4 - 1], "feedback15.w");
  EXPECT_EQ(table.header[5 + 22 * 4], "handData0.x");
  EXPECT_EQ(table.header.back(), "nativeShape5.w");

  // Frames at 0, 1/60, 2/60 and the one the png asked for at 0.05.
  ASSERT_EQ(table.rows.size(), 4u);
  const char* times[] = {"0", "0.016666666666666666", "0.03333333333333333", "0.05"};
  // The assertion on the row count above keeps i inside the four entries of times.
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto& row = table.rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.at("t"), times[i]);
    EXPECT_EQ(row.at("resolution.x"), "96");
    EXPECT_EQ(row.at("resolution.y"), "72");
    EXPECT_EQ(row.at("desktopGaze.x"), "0.4");
    EXPECT_EQ(row.at("desktopGaze.y"), "0.6");
    EXPECT_EQ(row.at("mouseInput.x"), "24");  // 96 × 0.25
    EXPECT_EQ(row.at("mouseInput.y"), "54");  // 72 × 0.75
    // The t column carries a double and the block a float, so t is narrowed before comparing; 1/60
    // is written with more digits in t than in clockInput.x.
    EXPECT_EQ(std::stof(row.at("clockInput.x")), static_cast<float>(std::stod(row.at("t"))));
    // A partial frame lists its dirty area as four numbers separated by spaces, and a frame drawn
    // in full leaves that cell empty.
    if (row.at("partial") == "1")
      EXPECT_EQ(SplitOn(row.at("dirty"), ' ').size(), 4u);
    else
      EXPECT_EQ(row.at("dirty"), "");
  }
  EXPECT_EQ(table.rows[0].at("change"), "0");  // the first frame after showing is drawn in full
  EXPECT_EQ(table.rows[2].at("step"), "0.016666666666666666");
  // The same step as in the line above, but rounded to float on its way into the block, hence the
  // shorter text.
  EXPECT_EQ(table.rows[2].at("clockInput.y"), "0.016666668");

  const std::map<std::string, int> summary = ReadSummary(out / "summary.txt");
  EXPECT_EQ(summary.at("frames"), static_cast<int>(table.rows.size()));
  EXPECT_EQ(summary.at("labels"), 0);
  EXPECT_TRUE(summary.contains("sleeps"));

  const QImage picture(QString::fromStdString((out / "pose.png").string()));
  // Stops here when the file is missing or unreadable, because the pixel loops below need a loaded
  // image.
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(96, 72));
  // Both loop conditions test the flag, so the search ends at the first pixel that is not fully
  // transparent.
  bool drawn = false;
  for (int y = 0; y < picture.height() && !drawn; ++y)
    for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
  EXPECT_TRUE(drawn) << "the cat is in the picture";
}

TEST(ReplayTool, KeysMakeOneLabelEachAndPressesReachThePickInput) {
  const std::filesystem::path out = FreshFolder("replay-typing");
  const ProcessResult result = Replay(kScripts + "typing_and_press.txt", out);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(ReadSummary(out / "summary.txt").at("labels"), 2);

  const FrameTable table = ReadFrameTable(out / "frames.csv");
  // Finds a frame by the exact text of its time and returns a copy of the row. With no such frame
  // it records a failure and returns an empty map, on which the at() calls that follow throw and
  // end the test.
  const auto at = [&](const char* time) {
    for (const auto& row : table.rows)
      if (row.at("t") == time) return row;
    ADD_FAILURE() << "no frame at " << time;
    return std::map<std::string, std::string>{};
  };
  // The press is answered at once, in full.
  const auto press = at("0.41");
  EXPECT_EQ(press.at("pickInput.x"), "0.3");
  EXPECT_EQ(press.at("pickInput.y"), "0.7");
  EXPECT_EQ(press.at("pickInput.z"), "1");
  EXPECT_EQ(press.at("change"), "0");
  // The press must show in a single frame: pickInput.z is 1 at 0.41 and back to 0 in the rest of
  // the table, before and after.
  for (const auto& row : table.rows)
    if (row.at("t") != "0.41") EXPECT_EQ(row.at("pickInput.z"), "0") << row.at("t");
}

// "png T NAME labels" is the frame as the window shows it: the same picture with the key
// labels in their fill colour over it, and nothing else changed.
TEST(ReplayTool, PngWithLabelsDrawsTheKeyLabelsOverTheFrame) {
  const std::filesystem::path folder = FreshFolder("replay-label-png");
  const std::filesystem::path script = folder / "script.txt";
  // The key goes down at 0.2 and both pictures are taken at 0.45, while its label is still
  // showing. Sharing the same time means they share the same pose, so a differing pixel can come
  // only from the labels.
  std::ofstream(script) << "size 336 249\nframes 0 0.2 60\nkey 0.2 69 down\nframes 0.2 0.45 60\n"
                           "png 0.45 plain\npng 0.45 inked labels\nend 0.5\n";
  const ProcessResult result = Replay(script.string(), folder / "out");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const QImage plain(QString::fromStdString((folder / "out" / "plain.png").string()));
  const QImage inked(QString::fromStdString((folder / "out" / "inked.png").string()));
  // The sizes are asserted before the loops, which read both images at the same coordinates.
  ASSERT_EQ(plain.size(), QSize(336, 249));
  ASSERT_EQ(inked.size(), plain.size());
  // Accepts a rounding difference of 2 in each colour channel, so green may be 239 to 243 around
  // 0xF1 (241). Alpha must be exactly 255, which leaves out the blended edges of the label.
  const auto isFill = [](QRgb p) {
    return std::abs(qRed(p) - 0xFF) <= 2 && std::abs(qGreen(p) - 0xF1) <= 2 && std::abs(qBlue(p) - 0xD3) <= 2 &&
           qAlpha(p) == 255;
  };
  int fill = 0, plainFill = 0, changed = 0;
  // The range starts out empty, with top below the picture and bottom above it, so the first
  // changed row sets both.
  int top = plain.height(), bottom = -1;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      fill += isFill(inked.pixel(x, y));
      plainFill += isFill(plain.pixel(x, y));
      if (inked.pixel(x, y) == plain.pixel(x, y)) continue;
      ++changed;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(plainFill, 0);
  // The fill colour is absent from the plain picture, so these pixels can be put down to the
  // label.
  EXPECT_GT(fill, 20);
  // One label, about 20 pixels tall at this size.
  EXPECT_GT(changed, 0);
  // With no changed pixel the difference would be -1 - 249 = -250 and pass, so the check that
  // something changed has to stand beside this one.
  EXPECT_LT(bottom - top, 40);
}

// Runs the same pacing script under both values of the office preference, which differ in the
// steady frame interval: 1/60 s when off, 1/30 s when on.
TEST(ReplayTool, RunKeepsTheCadenceWhileAwakeAndSleepsWhenIdle) {
  struct Case {
    const char* prefs;
    double interval;
  };
  for (const Case c : {Case{"prefs office=0\n", 1.0 / 60}, Case{"prefs office=1\n", 1.0 / 30}}) {
    SCOPED_TRACE(c.prefs);
    const std::filesystem::path out = FreshFolder("replay-pacing");
    const std::filesystem::path script = out / "script.txt";
    // The preference line goes in front of the shared script, so it is in force before the first
    // frame.
    std::ofstream(script) << c.prefs << ReadWholeFile(kScripts + "pacing.txt");
    const ProcessResult result = Replay(script.string(), out / "out");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const FrameTable table = ReadFrameTable(out / "out" / "frames.csv");
    std::vector<double> times;
    for (const auto& row : table.rows) times.push_back(std::stod(row.at("t")));

    // Woken at 1 s by the pointer: six forced frames and 0.6 s awake at the steady interval.
    const auto woken = std::find(times.begin(), times.end(), 1.0);
    ASSERT_NE(woken, times.end());
    // Starting one past the wake-up means t - 1 is valid and the long gap before waking is not
    // measured.
    for (auto t = woken + 1; t != times.end() && *t < 1.6; ++t) EXPECT_NEAR(*t - *(t - 1), c.interval, 1e-9) << *t;
    // Afterwards the loop sleeps: a gap longer than two intervals, counted in the summary.
    const bool slept = std::adjacent_find(woken, times.end(), [&](double a, double b) {
                         return a >= 1.6 && b - a > 2 * c.interval;
                       }) != times.end() ||
                       times.back() < 3.9;
    EXPECT_TRUE(slept);
    EXPECT_GE(ReadSummary(out / "out" / "summary.txt").at("sleeps"), 1);
  }
}

// Share of the drawn (not transparent) pixels that are strongly red.
double RedShareOfDrawn(const QImage& picture) {
  int drawn = 0, red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // Pixels less than about half opaque are left out, so the soft outline does not dilute the
      // share.
      if (pixel.alpha() < 128) continue;
      ++drawn;
      // Red must lead both other channels by more than 100: (230, 120, 90) counts, (230, 140, 90)
      // does not.
      if (pixel.red() > pixel.green() + 100 && pixel.red() > pixel.blue() + 100) ++red;
    }
  // A picture with nothing drawn gives 0 instead of a division by zero.
  return drawn > 0 ? static_cast<double>(red) / drawn : 0;
}

// The replay tool reads custom skins where the pet does, from the data folder of its environment.
class CustomSkinFolder {
 public:
  // Writes four files: a red skin, a blue one, one whose map is not an image, and that false
  // image. It then points XDG_DATA_HOME at them, so an object of this class must exist before the
  // tool is started and outlive the last run that needs the skins.
  CustomSkinFolder() : data_(FreshFolder("replay-skins")) {
    const std::filesystem::path skins = data_ / "Purrkey" / "skins";
    std::filesystem::create_directories(skins);
    // A template: ID and MAP are placeholders that ReplaceWord fills in for each skin file.
    const std::string redCat = "<skin version=\"1\" id=\"ID\" name=\"红猫\" fur=\"#ff0000\" cheek=\"#ff0000\" "
                               "eyes=\"#ff0000\" nose=\"#ff0000\" tail=\"#ff0000\" MAP/>";
    std::ofstream(skins / "red.xml") << ReplaceWord(ReplaceWord(redCat, "ID", "red"), "MAP", "");
    std::string blueCat = ReplaceWord(ReplaceWord(redCat, "ID", "blue"), "MAP", "");
    // The condition searches afresh on each round and the loop ends when no red is left. Both
    // colours are 7 characters long, so the rest of the text keeps its place.
    for (std::size_t at; (at = blueCat.find("#ff0000")) != std::string::npos;) blueCat.replace(at, 7, "#0000ff");
    std::ofstream(skins / "blue.xml") << blueCat;
    std::ofstream(skins / "broken.xml") << ReplaceWord(ReplaceWord(redCat, "ID", "broken-map"), "MAP", "map=\"junk.png\"");
    std::ofstream(skins / "junk.png") << "not a picture";
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
    // unset variable leaves previous_ empty, so the destructor can tell it from one set to an
    // empty string and unset it again.
    if (const char* previous = std::getenv("XDG_DATA_HOME")) previous_ = previous;
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
  }
  ~CustomSkinFolder() {
    if (previous_)
      setenv("XDG_DATA_HOME", previous_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data_);
  }

 private:
  // Replaces the first occurrence and works on its own copy of the text. The word must be present,
  // since replace throws when find returns npos.
  static std::string ReplaceWord(std::string text, const std::string& word, const std::string& by) {
    return text.replace(text.find(word), word.size(), by);
  }

  std::filesystem::path data_;
  std::optional<std::string> previous_;
};

// The exit code decides where the evidence is: a picture for 0, error.txt in the output folder for
// 1, and the error output for 2.
TEST(ReplayTool, SkinsComeFromTheCatalogueAndARefusedOneFailsTheRun) {
  const CustomSkinFolder customSkins;
  struct Case {
    const char* id;
    int exitCode;
    bool red;           // the picture shows the red cat
    const char* says;   // in the error output, or in error.txt for a failed run
  };
  const Case cases[] = {
      {"red", 0, true, ""},
      {"bombay", 0, false, ""},                 // a built-in skin beside the tool
      {"broken-map", 1, false, "Purrkey 0x"},   // the renderer cannot decode its coat map
      {"gone", 2, false, "line 2: skin 'gone' is not in the catalogue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::filesystem::path out = FreshFolder("replay-skin");
    const std::filesystem::path script = out / "script.txt";
    std::ofstream(script) << "size 160 120\nskin " << c.id << "\npng 0 cat\nend 0\n";
    const ProcessResult result = Replay(script.string(), out / "out");
    ASSERT_EQ(result.exitCode, c.exitCode) << result.errorOutput;
    if (c.exitCode == 0) {
      const QImage picture(QString::fromStdString((out / "out" / "cat.png").string()));
      ASSERT_FALSE(picture.isNull());
      if (c.red)
        EXPECT_GT(RedShareOfDrawn(picture), 0.2);
      else
        EXPECT_LT(RedShareOfDrawn(picture), 0.01);
    } else if (c.exitCode == 1) {
      EXPECT_NE(ReadWholeFile(out / "out" / "error.txt").find(c.says), std::string::npos);
      // The script itself was accepted here and the failure came while drawing, so the folder
      // holds a report but no picture.
      EXPECT_FALSE(std::filesystem::exists(out / "out" / "cat.png"));
    } else {
      EXPECT_NE(result.errorOutput.find(c.says), std::string::npos) << result.errorOutput;
    }
  }
}

// Two skins with the same shape: the frame block does not change, every pixel does.
TEST(ReplayTool, ASwitchToASkinOfTheSameShapeIsDrawnAtOnceAndInFull) {
  const CustomSkinFolder customSkins;
  const std::filesystem::path out = FreshFolder("replay-switch");
  const std::filesystem::path script = out / "script.txt";
  // Two skins are drawn at time 0, then the pet is left idle until 30 s, switched to red, and
  // switched back to blue at 30.1 s. That should give two rows at 0, one at 30 and one at 30.1.
  std::ofstream(script) << "size 160 120\nskin red\npng 0 red\nskin blue\npng 0 blue\n"
                           "run 30\nskin red\nrun 30.1\nskin blue\npng 30.1 blue-again\nend 30.1\n";
  const ProcessResult result = Replay(script.string(), out / "out");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  for (const auto& [name, red] : {std::pair{"red", true}, {"blue", false}, {"blue-again", false}}) {
    const QImage picture(QString::fromStdString((out / "out" / (std::string(name) + ".png")).string()));
    EXPECT_EQ(RedShareOfDrawn(picture) > 0.2, red) << name;
  }
  std::vector<std::string> classesAtSwitches;
  // Binding the loop to the rows member keeps the temporary table alive until the loop ends.
  for (const auto& row : ReadFrameTable(out / "out" / "frames.csv").rows)
    if (row.at("t") == "0" || row.at("t") == "30" || row.at("t") == "30.1") classesAtSwitches.push_back(row.at("change"));
  EXPECT_EQ(classesAtSwitches, (std::vector<std::string>{"0", "0", "0", "0"}))
      << "one full frame for each switch, the one at 30 s although the pet was asleep";
}

TEST(ReplayTool, APictureThatCannotBeWrittenEndsTheRunWithTheErrorReport) {
  const std::filesystem::path out = FreshFolder("replay-unwritable");
  // This also creates the output folder in advance, so the run gets past that step and fails when
  // it writes the picture.
  std::filesystem::create_directories(out / "out" / "cat.png");  // a folder where the picture would go
  const std::filesystem::path script = out / "script.txt";
  std::ofstream(script) << "size 96 72\nframes 0 0.05 60\npng 0.05 cat\nrun 1\nend 1\n";
  const ProcessResult result = Replay(script.string(), out / "out");
  EXPECT_EQ(result.exitCode, 1);
  const std::string report = ReadWholeFile(out / "out" / "error.txt");
  // The report is exactly "Purrkey 0x" and eight more characters, 18 in all, without a line break
  // at the end.
  EXPECT_EQ(report.size(), std::string("Purrkey 0x00000000").size()) << report;
  EXPECT_EQ(report.rfind("Purrkey 0x", 0), 0u) << report;
  EXPECT_FALSE(std::filesystem::exists(out / "out" / "summary.txt"));  // the run did not finish
}

}  // namespace
