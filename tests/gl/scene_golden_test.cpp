// A few poses of the cat compared with reviewed pictures in tests/gl/golden. After a deliberate
// change to the drawing, look at the new pictures and refresh them with
// PURRKEY_UPDATE_GOLDENS=1 gl_tests --gtest_filter='SceneGolden*'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "built_in_skin.h"
#include "platform/gl_png.h"
#include "renderer_fixture.h"
#include "pet/app/reference_poses.h"

namespace {

// One case of the suite. The name serves three times: as the stem of the golden file, in the name
// of the rendered picture and, with hyphens turned into underscores, as the test's name, so two
// cases must still differ after that replacement.
struct Golden {
  const char* name;
  ScenePose pose;
  const char* skin = nullptr;  // a built-in skin file below skins/, or the classic cat
};

// gtest finds this by argument-dependent lookup, so it has to stay in Golden's namespace;
// otherwise failure messages would show the struct as raw bytes.
void PrintTo(const Golden& golden, std::ostream* out) { *out << golden.name; }

// The left paw is raised while the right one presses the cell that the focus also names, so one
// picture covers both states of a paw.
ScenePose Typing() {
  ScenePose pose;
  pose.width = 336, pose.height = 250;
  pose.left = {true, 5.25f, 3.5f, true, false};
  pose.right = {true, 8.25f, 3.5f, false, true};
  pose.focus = {true, 8.25f, 3.5f};
  pose.gazeX = 0.7f, pose.gazeY = 0.3f;
  return pose;
}

ScenePose OnTheMouse() {
  ScenePose pose;
  pose.width = 504, pose.height = 374;
  pose.onMouse = 1;
  pose.mouseX = -24, pose.mouseY = 9;
  pose.leftButton = 1;
  pose.blink = 0.55f;
  pose.gazeX = 0.1f, pose.gazeY = 0.2f;
  // A fixed, non-negative time: it gives the same tail on each run, and a negative one would leave
  // the tail out.
  pose.tailTime = 130;
  return pose;
}

ScenePose StyledFace() {
  ScenePose pose;
  pose.width = 400, pose.height = 400;
  pose.cameraMode = kCameraFace;
  // The text has to parse, because the result is dereferenced directly.
  pose.shape = *ParseShapeText("1100,900,1000,1000,1100,800,300,1200,800,850,1200,850,1300,1100,1000,1000,1000,"
                               "1000,1000,1000,1000,1000", true);
  pose.attention = 0.3f;
  return pose;
}

ScenePose Petted() {
  ScenePose pose;
  pose.width = 336, pose.height = 250;
  pose.headPet = {0.9f, 0.6f, 0.3f, 1};
  // The squares of the last two values add up to 1; change them only as a pair.
  pose.petAnchor = {-40, -100, 0.9993908f, -0.0348995f};
  pose.petBodyPose = {835, 239.4f, 0, 1};
  pose.petFacePose = {0, 0.3f, 0, 0};
  return pose;
}

// A long-haired cat, drowsy, one paw raised high enough to show its pads.
ScenePose LongHairRaisedPaw() {
  ScenePose pose;
  pose.width = 504, pose.height = 374;
  pose.shape = ShapeAtExtreme(kLongHairParameter, true);
  pose.left = {true, 3.25f, 2.5f, true, false};
  pose.attention = 0;
  return pose;
}

// Coat patterns: the skin's maps on head, body, forearms, socks, haunches and tail.
ScenePose Coat() {
  ScenePose pose;
  pose.width = 336, pose.height = 250;
  pose.left = {true, 3.75f, 3.5f, false, true};
  return pose;
}

std::string GoldenPath(const std::string& name) {
  return std::string(PURRKEY_SOURCE_DIR) + "/tests/gl/golden/" + name + ".png";
}

// Premultiplied 8-bit values of a straight-alpha RGBA picture.
std::vector<int> Premultiplied(const std::vector<std::uint8_t>& rgba) {
  // Comparing premultiplied values lets a colour count only as far as it is visible: with alpha 0
  // each colour becomes 127 / 255 = 0, whatever the file holds.
  std::vector<int> out(rgba.size());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // Adding 127 rounds to the nearest value: colour 3 at alpha 128 gives 511 / 255 = 2, where
    // plain division would give 1.
    for (int c = 0; c < 3; ++c) out[i + c] = (rgba[i + c] * rgba[i + 3] + 127) / 255;
    out[i + 3] = rgba[i + 3];
  }
  return out;
}

class SceneGolden : public ::testing::TestWithParam<Golden> {
 protected:
  static void SetUpTestSuite() { InstallSourceTailRecording(PURRKEY_SOURCE_DIR); }
};

}  // namespace

// Each case makes its own renderer, so a skin applied for one coat cannot show up in the next
// picture.
TEST_P(SceneGolden, MatchesTheReviewedPicture) {
  const Golden& golden = GetParam();
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  if (golden.skin != nullptr) ASSERT_EQ(renderer->ApplySkinResources(BuiltInSkin(golden.skin)), S_OK);
  StageLayout layout;
  const Frame frame = BuildPoseFrame(golden.pose, layout);
  // The camera alone sends the styled face to the general scene; a skin plays no part in this
  // choice.
  const bool defaultVariant = golden.pose.cameraMode == kCameraNormal && IsDefaultShape(golden.pose.shape);
  ASSERT_EQ(renderer->SetStageLayout(layout, defaultVariant), S_OK);
  // The final false says the mouse has not settled, so it is drawn live and not from a bake.
  ASSERT_EQ(renderer->RenderFrame(golden.pose.width, golden.pose.height, frame, 0, 0, false), S_OK);
  // a per-run name: another run of the suite may be writing the same pose at the same time
  const std::string rendered = ::testing::TempDir() + golden.name + "-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(renderer->SaveFramePng(rendered), S_OK);
  // Only the variable's presence counts, so even a value of 0 refreshes. The skip leaves the test
  // before any comparison.
  if (std::getenv("PURRKEY_UPDATE_GOLDENS") != nullptr) {
    std::ifstream from(rendered, std::ios::binary);
    std::ofstream(GoldenPath(golden.name), std::ios::binary) << from.rdbuf();
    GTEST_SKIP() << "refreshed " << GoldenPath(golden.name);
  }
  int width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
  std::vector<std::uint8_t> actual, expected;
  ASSERT_EQ(ReadPngRgba(rendered, width, height, actual), S_OK);
  ASSERT_EQ(ReadPngRgba(GoldenPath(golden.name), goldenWidth, goldenHeight, expected), S_OK) << golden.name;
  // Equal sizes are required before the loop below, which indexes both pictures by the length of
  // the first.
  ASSERT_EQ(width, goldenWidth);
  ASSERT_EQ(height, goldenHeight);
  const std::vector<int> a = Premultiplied(actual), b = Premultiplied(expected);
  // small rounding differences are fine; a changed drawing moves many pixels by much more
  int off = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int d = 0;
    // A pixel counts once, by its worst channel, alpha included.
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
    off += d > 6;
  }
  // One pixel in 2000 may be off: 42 for a 336 by 250 picture, 94 for 504 by 374.
  EXPECT_LE(off, width * height / 2000) << golden.name << ": " << off << " pixels differ; the picture is " << rendered;
  // After a failure the picture stays on disk, since the message above points to it.
  if (!HasFailure()) std::remove(rendered.c_str());
}

// A new entry needs its golden file first, made by a refresh run, or reading the expected picture
// fails. The coat entries share one pose, so their pictures differ by skin alone.
INSTANTIATE_TEST_SUITE_P(Poses, SceneGolden,
                         ::testing::Values(Golden{"typing", Typing()}, Golden{"on-the-mouse", OnTheMouse()},
                                           Golden{"styled-face", StyledFace()}, Golden{"petted", Petted()},
                                           Golden{"long-hair-raised-paw", LongHairRaisedPaw()},
                                           Golden{"coat-tuxedo", Coat(), "domestic/domestic-tuxedo.xml"},
                                           Golden{"coat-siamese", Coat(), "siamese/siamese-seal.xml"},
                                           Golden{"coat-calico", Coat(), "domestic/chinese-calico.xml"},
                                           Golden{"coat-silver-tabby", Coat(), "american/american-silver.xml"}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores here, so
                           // on-the-mouse runs as on_the_mouse while its golden file keeps the
                           // hyphens.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });
