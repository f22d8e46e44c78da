// The contour table the shaders carry is the generator's output: an edit to the generator that was
// not re-run, or a hand edit to the table, shows here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

TEST(ContourTable, CommittedTableIsTheGeneratorsOutput) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string source = PURRKEY_SOURCE_DIR;
  const std::string generated = ::testing::TempDir() + "scene_paths.glsl";
  const std::string command = "python3 '" + source + "/tools/contours/generate_contours.py' '" + generated + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string committed = ReadFile(source + "/pet/shaders/scene_paths.glsl");
  ASSERT_FALSE(committed.empty());
  EXPECT_TRUE(ReadFile(generated) == committed)
      << "pet/shaders/scene_paths.glsl differs from the output of tools/contours/generate_contours.py";
  std::remove(generated.c_str());
}
