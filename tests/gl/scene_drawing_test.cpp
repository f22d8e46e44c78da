// The drawing as the scene, bake and hit shaders make it: cached layers agree with live drawing,
// the baked mouse with the live one, the default-shape variant with the general scene; the hit pass
// finds the parts of the cat; every shape parameter shows; the tail can be left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "renderer_fixture.h"
#include "pet/app/reference_poses.h"
#include "pet/behaviour/key_cell_projection.h"

namespace {

using Pixels = std::vector<std::uint8_t>;  // B, G, R, A premultiplied, rows top first

class SceneDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallSourceTailRecording(PURRKEY_SOURCE_DIR); }

  void SetUp() override { ASSERT_EQ(MakeHeadlessRenderer(renderer_), S_OK); }

  // Renders the pose in full; layered = -1 keeps what the stage layout says.
  Pixels Render(const ScenePose& pose, int layered = -1, bool defaultVariant = false) {
    StageLayout layout;
    const Frame frame = BuildPoseFrame(pose, layout);
    if (layered >= 0) layout.layered = layered;
    EXPECT_EQ(renderer_->SetStageLayout(layout, defaultVariant), S_OK);
    return RenderFrame(pose, frame, false);
  }

  Pixels RenderFrame(const ScenePose& pose, const Frame& frame, bool mouseSettled) {
    EXPECT_EQ(renderer_->RenderFrame(pose.width, pose.height, frame, 0, 0, mouseSettled), S_OK);
    Pixels pixels(static_cast<size_t>(pose.width) * pose.height * 4);
    EXPECT_EQ(renderer_->ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
    return pixels;
  }

  std::unique_ptr<PetRenderer> renderer_;
};

int LargestDifference(const Pixels& a, const Pixels& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

int PixelsDiffering(const Pixels& a, const Pixels& b, int threshold) {
  int count = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
    count += d > threshold;
  }
  return count;
}

ScenePose TypingPose() {
  ScenePose pose;
  pose.width = 336, pose.height = 250;
  pose.left = {true, 5.25f, 3.5f, true, false};
  pose.right = {true, 8.25f, 3.5f, false, true};
  pose.focus = {true, 8.25f, 3.5f};
  return pose;
}

}  // namespace

TEST_F(SceneDrawing, CachedLayersLookLikeTheLiveDrawing) {
  ScenePose pose = TypingPose();
  pose.mouseX = -7.3f;
  pose.mouseY = 4.6f;
  const Pixels layered = Render(pose, 1);
  const Pixels live = Render(pose, 0);
  // half-float layers round a little; a misplaced layer would differ by far more
  EXPECT_LE(LargestDifference(layered, live), 3);
}

TEST_F(SceneDrawing, BakedMouseLooksLikeTheLiveMouse) {
  ScenePose pose;
  pose.width = 400, pose.height = 297;
  StageLayout layout;
  Frame resting = BuildPoseFrame(pose, layout);
  ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
  const Pixels home = RenderFrame(pose, resting, false);  // bakes the mouse at offset 0

  pose.mouseX = 11.37f, pose.mouseY = -6.81f;
  const Frame moved = BuildPoseFrame(pose, layout);
  const Pixels live = RenderFrame(pose, moved, false);   // phase differs from the baked one
  const Pixels baked = RenderFrame(pose, moved, true);   // the mouse settles and is baked here
  EXPECT_GT(PixelsDiffering(live, home, 24), 50) << "the mouse moved";
  EXPECT_LE(LargestDifference(live, baked), 3);
}

TEST_F(SceneDrawing, DefaultShapeVariantDrawsTheDefaultShapeLikeTheGeneralScene) {
  const ScenePose pose = TypingPose();
  EXPECT_LE(LargestDifference(Render(pose, -1, true), Render(pose, -1, false)), 1);
}

TEST_F(SceneDrawing, NegativeTailLengthLeavesTheTailOut) {
  ScenePose pose;
  const Pixels withTail = Render(pose);
  pose.tailTime = -1;
  const Pixels without = Render(pose);
  StageLayout layout;
  const Frame frame = BuildPoseFrame(pose, layout);
  // right of the right hind foot, above the ground shadow, only the tail is ever drawn
  const Point2 from = StageToPixel(frame, StageToCamera({1080, 380}));
  const Point2 to = StageToPixel(frame, StageToCamera({1240, 690}));
  int tailPixels = 0, leftOver = 0;
  for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
    for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
      const size_t i = (static_cast<size_t>(y) * pose.width + x) * 4 + 3;
      tailPixels += withTail[i] > 0;
      leftOver += without[i] > 0;
    }
  EXPECT_GT(tailPixels, 100);
  EXPECT_EQ(leftOver, 0);
}

// The struck key shows below the toes that press it, sunk and in shade: none of its face keeps the
// light that the same key's face has in the frame with the dip taken out.
TEST_F(SceneDrawing, TheStruckKeyShowsItsDipBelowThePaw) {
  ScenePose pose = TypingPose();
  pose.width = 1100, pose.height = 816;  // a key about 17 pixels high
  StageLayout layout;
  Frame pressed = BuildPoseFrame(pose, layout);
  ASSERT_GT(pressed.handData[5].z, 0.2f);  // the right paw holds J down
  ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
  Frame unpressed = pressed;
  unpressed.handData[5].z = 0;
  const Pixels down = RenderFrame(pose, pressed, true), up = RenderFrame(pose, unpressed, true);
  // the key's visible part: from just below the toes to its front edge, down its middle
  const CameraPoint key = ProjectKeyCell(8.25, 3.5);
  const Point2 from = StageToPixel(pressed, {static_cast<float>(key.x), static_cast<float>(key.y) - 2});
  const Point2 to = StageToPixel(pressed, {static_cast<float>(key.x), static_cast<float>(key.y) + 6});
  const auto brightest = [&](const Pixels& p) {
    double most = 0;
    for (int y = static_cast<int>(from.y); y <= static_cast<int>(to.y); ++y) {
      const size_t at = (static_cast<size_t>(y) * pose.width + static_cast<size_t>(from.x)) * 4;
      most = std::max(most, 0.11 * p[at] + 0.59 * p[at + 1] + 0.3 * p[at + 2]);
    }
    return most;
  };
  EXPECT_GT(brightest(up), 200) << "the keycap's lit face, not the paw, shows there";
  EXPECT_LT(brightest(down), 0.9 * brightest(up));
}

TEST_F(SceneDrawing, HitPassFindsHeadBodyAndPaws) {
  ScenePose pose = TypingPose();
  StageLayout layout;
  Frame frame = BuildPoseFrame(pose, layout);
  ASSERT_EQ(renderer_->SetStageLayout(layout, false), S_OK);
  struct Case {
    const char* what;
    Point2 stage;
    int kind;
    bool head;
  } cases[] = {
      {"forehead", {835, 120}, 0, true},   {"ear", {690, 50}, 0, true},
      {"haunch", {665, 600}, 1, false},    {"hind foot", {690, 705}, 1, false},
      {"paw on a key", {0, 0}, 2, false},  {"empty desk", {1150, 300}, 0, false},
  };
  // the right paw (screen left) strikes J with its toes: the mitten lies on the keys behind it
  const Float4 paw = frame.handData[4];
  cases[4].stage = {(paw.x - 792) / 1.2f + 835, (paw.y - 798) / 1.2f + 728 - 38};
  for (const Case& c : cases) {
    const Point2 pixel = StageToPixel(frame, StageToCamera(c.stage));
    frame.pickInput = {pixel.x / pose.width, 1 - pixel.y / pose.height, 1, 0};
    int kind = -1;
    Float4 poses[3];
    ASSERT_EQ(renderer_->RenderHitTest(frame, kind, poses), S_OK);
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(poses[0].z > 0.5f, c.head) << c.what;
    EXPECT_NEAR(poses[1].w, 1.0f, 1e-6f) << c.what << ": the body pose carries the head scale";
  }
}

TEST_F(SceneDrawing, EveryShapeParameterChangesThePicture) {
  ScenePose pose;
  pose.width = 320, pose.height = 238;
  const Pixels reference = Render(pose);
  for (int i = 0; i < kShapeParameterCount; ++i) {
    const ShapeParameter& parameter = kShapeParameters[i];
    ScenePose changed = pose;
    const bool upper = parameter.maximum - parameter.defaultValue >= parameter.defaultValue - parameter.minimum;
    changed.shape[i] = upper ? parameter.maximum : parameter.minimum;
    EXPECT_GT(PixelsDiffering(Render(changed), reference, 16), 12) << "parameter " << i;
  }
}
