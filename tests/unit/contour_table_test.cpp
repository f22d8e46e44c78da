// The contour table the shaders carry, and the path boxes the renderer's logic bounds the scene
// with, are the generator's output: an edit to the generator that was not re-run, or a hand edit to
// either file, shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(ContourTable, CommittedFilesAreTheGeneratorsOutput) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string source = PURRKEY_SOURCE_DIR;
  // per-run names: another run of the suite may be generating at the same time
  const std::string run = std::to_string(getpid());
  const std::string table = ::testing::TempDir() + "scene_paths-" + run + ".glsl";
  const std::string header = ::testing::TempDir() + "contour_boxes-" + run + ".h";
  const std::string command =
      "python3 '" + source + "/tools/contours/generate_contours.py' '" + table + "' '" + header + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const auto& [generated, committed] : {std::pair{table, "pet/shaders/scene_paths.glsl"},
                                             std::pair{header, "pet/render/logic/contour_boxes.h"}}) {
    const std::string text = ReadFile(source + "/" + committed);
    ASSERT_FALSE(text.empty()) << committed;
    EXPECT_TRUE(ReadFile(generated) == text) << committed << " differs from the output of tools/contours/generate_contours.py";
    std::remove(generated.c_str());
  }
}
