// The pet's self-test and benchmark modes as processes: their files, their checks, their failures.
#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "tests/replay/run_process.h"

namespace {

// The directory macro has to expand to a string literal, because it is joined to the file name at
// compile time.
const std::string kPet = PURRKEY_BIN_DIR "/Purrkey";

// Splits at newlines; a final newline adds no empty entry, so "a\nb\n" gives two lines. The exact
// row counts in the benchmark test rely on this. Empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// A picture that is missing or can't be decoded loads as a null image of size 0x0, so the size
// check also covers its existence. The checks are non-fatal, so one run reports every bad picture.
void ExpectReferencePictures(const std::filesystem::path& out) {
  struct Picture {
    const char* file;
    QSize size;
  };
  const Picture pictures[] = {
      {"reference-336x250.png", {336, 250}},         {"reference-504x374.png", {504, 374}},
      {"reference-1100x817.png", {1100, 817}},       {"reference-640x640-camera1.png", {640, 640}},
      {"reference-640x640-camera2.png", {640, 640}},
  };
  for (const Picture& picture : pictures) {
    const QImage image(QString::fromStdString((out / picture.file).string()));
    EXPECT_EQ(image.size(), picture.size) << picture.file;
  }
  EXPECT_FALSE(ReadWholeFile(out / "device.txt").empty());
}

TEST(ReplayModes, VerifyWritesPicturesAndPassesItsChecks) {
  // Nothing in the test creates the two inner folders, so passing needs the pet to make the whole
  // path.
  const std::filesystem::path out = FreshFolder("verify") / "nested" / "out";
  const ProcessResult result = RunProcess(kPet, {"--verify", out.string()});
  ASSERT_EQ(result.exitCode, 0) << ReadWholeFile(out / "error.txt");
  ExpectReferencePictures(out);
  const std::vector<std::string> results = Lines(ReadWholeFile(out / "results.txt"));
  // Without this an empty report would pass, as the loop below would have nothing to check.
  ASSERT_FALSE(results.empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
  // blank line fails it.
  for (const std::string& line : results) EXPECT_EQ(line.rfind("PASS ", 0), 0u) << line;
  EXPECT_FALSE(std::filesystem::exists(out / "error.txt"));
}

// With a skin id the pictures and checks are of that skin: a skin whose tail has markings here.
TEST(ReplayModes, VerifyChecksTheSkinItIsGiven) {
  const std::filesystem::path out = FreshFolder("verify-skin");
  const ProcessResult result = RunProcess(kPet, {"--verify", out.string(), "bengal-gold"});
  ASSERT_EQ(result.exitCode, 0) << ReadWholeFile(out / "error.txt");
  const std::vector<std::string> results = Lines(ReadWholeFile(out / "results.txt"));
  ASSERT_FALSE(results.empty());
  for (const std::string& line : results) EXPECT_EQ(line.rfind("PASS ", 0), 0u) << line;
  // the skin's golden fur (#d9a24e, shaded), where the classic cat is grey-blue
  const QImage picture(QString::fromStdString((out / "reference-504x374.png").string()));
  int golden = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // Adds 1 for a pixel with all three channels less than 30 from the target: red 188 to 246,
      // green 133 to 191, blue 49 to 107.
      golden += std::abs(c.red() - 0xd9) < 30 && std::abs(c.green() - 0xa2) < 30 && std::abs(c.blue() - 0x4e) < 30;
    }
  // For 504x374 this asks for more than 9424 golden pixels, about 5%. A picture that failed to
  // load gives 0 > 0 and fails too.
  EXPECT_GT(golden, picture.width() * picture.height() / 20);
}

TEST(ReplayModes, VerifyRenderWritesPicturesWithoutChecks) {
  const std::filesystem::path out = FreshFolder("verify-render");
  const ProcessResult result = RunProcess(kPet, {"--verify-render", out.string()});
  ASSERT_EQ(result.exitCode, 0) << ReadWholeFile(out / "error.txt");
  ExpectReferencePictures(out);
  EXPECT_FALSE(std::filesystem::exists(out / "results.txt"));
}

TEST(ReplayModes, AnOutputThatCannotBeWrittenLeavesOnlyTheErrorReport) {
  const std::filesystem::path out = FreshFolder("verify-blocked");
  // A directory holding the name blocks opening a file there whatever the user's rights.
  std::filesystem::create_directory(out / "device.txt");  // the file cannot be written
  const ProcessResult result = RunProcess(kPet, {"--verify", out.string()});
  EXPECT_EQ(result.exitCode, 1);
  // The whole text must match, so even a trailing newline after the eight uppercase digits would
  // fail.
  EXPECT_TRUE(std::regex_match(ReadWholeFile(out / "error.txt"), std::regex("Purrkey 0x[0-9A-F]{8}")));
  EXPECT_FALSE(std::filesystem::exists(out / "results.txt"));
  EXPECT_FALSE(std::filesystem::exists(out / "reference-336x250.png"));
}

TEST(ReplayModes, BenchmarkTimesEveryFrameAndAnIdlePetMostlySleeps) {
  const std::filesystem::path out = FreshFolder("benchmark");
  const ProcessResult result = RunProcess(kPet, {"--benchmark", out.string()});
  ASSERT_EQ(result.exitCode, 0) << ReadWholeFile(out / "error.txt");
  for (const char* width : {"336", "504"}) {
    SCOPED_TRACE(width);
    const std::vector<std::string> timing = Lines(ReadWholeFile(out / (std::string(width) + ".csv")));
    // A header and 128 frames. It must be fatal, since the loop indexes up to entry 128.
    ASSERT_EQ(timing.size(), 129u);
    EXPECT_EQ(timing[0], "frame,gpu_us");
    for (std::size_t frame = 0; frame < 128; ++frame) {
      const std::string& line = timing[frame + 1];
      // For "5,812.4" the part before the comma must equal the row index 5, and the part after it
      // is parsed as the time.
      EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(frame));
      EXPECT_GT(std::stod(line.substr(line.find(',') + 1)), 0.0) << line;
    }

    const std::vector<std::string> idle = Lines(ReadWholeFile(out / ("idle-" + std::string(width) + ".csv")));
    ASSERT_EQ(idle.size(), 61u);
    EXPECT_EQ(idle[0], "second,frames");
    int total = 0;
    for (std::size_t second = 0; second < 60; ++second) {
      const std::string& line = idle[second + 1];
      EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(second));
      const int frames = std::stoi(line.substr(line.find(',') + 1));
      // The limit is 61 so that a second that picks up one extra frame at its edge still passes.
      EXPECT_LE(frames, 61) << "never above the 60 per second cadence";
      total += frames;
    }
    EXPECT_GT(total, 0);
    // The bound is 1800 of the 3600 frames a steady 60 per second would give in the minute.
    EXPECT_LT(total, 60 * 60 / 2) << "an untouched pet sleeps most of the time";
  }
}

TEST(ReplayModes, CaptureOnceFailsWithoutAnAttachedCaptureTool) {
  const std::filesystem::path out = FreshFolder("capture-once");
  const ProcessResult result = RunProcess(kPet, {"--capture-once", out.string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(out / "error.txt"), "Purrkey 0x80004005");
}

}  // namespace
