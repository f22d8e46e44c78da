// Frames drawn without layers (the settings program's whole-cat and face cameras) are shaded only
// inside the boxes the scene's elements can reach, over a cleared frame, each rectangle by a build
// of the scene with only the elements reaching it. A renderer doing so must draw the same frames,
// byte for byte, as one that shades every pixel with the whole scene: both cameras at the editor's
// fast and full sides, the shapes whose extremes move the outline most, a skin with coat panels and
// poses that reach far; the first frame before the region builds are linked, the next with them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "built_in_skin.h"
#include "pet/app/reference_poses.h"
#include "renderer_fixture.h"

namespace {

enum Parameter : int {
  kHeadSize = 0,
  kFaceFullness = 1,
  kBodyFullness = 2,
  kBodyLength = 3,
  kEarSize = 7,
  kEarSharpness = 8,
  kEarSpacing = 9,
  kPawSize = 14,
  kTailLength = 15,
  kTailThickness = 16,
};

// The default shape with each listed parameter at its maximum (true) or minimum.
Shape At(std::initializer_list<std::pair<Parameter, bool>> extremes) {
  Shape shape = DefaultShape();
  for (const auto& [index, maximum] : extremes)
    shape[index] = maximum ? kShapeParameters[index].maximum : kShapeParameters[index].minimum;
  return shape;
}

const Shape kLargest = At({{kHeadSize, true}, {kFaceFullness, true}, {kBodyFullness, true}, {kBodyLength, true},
                           {kEarSize, true}, {kEarSharpness, false}, {kEarSpacing, true}, {kPawSize, true},
                           {kTailLength, true}, {kTailThickness, true}, {Parameter(kLongHairParameter), true}});
const Shape kSmallest = At({{kHeadSize, false}, {kFaceFullness, false}, {kBodyFullness, false}, {kBodyLength, false},
                            {kEarSize, false}, {kEarSharpness, true}, {kEarSpacing, false}, {kPawSize, false},
                            {kTailLength, false}, {kTailThickness, false}});

struct Case {
  const char* name;
  ScenePose pose;
  const char* skin = nullptr;  // a built-in skin file below skins/, or the classic cat
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

ScenePose WithShape(const Shape& shape) {
  ScenePose pose;
  pose.shape = shape;
  return pose;
}

// Both paws on the keyboard's far corners, one lifted high (its pads and shadow show), the head
// turned to the far one.
ScenePose FarReach(const Shape& shape) {
  ScenePose pose = TypingPose({true, 0.5f, 0.5f, true, false}, {true, 14.5f, 5.5f, false, true}, {true, 14.5f, 5.5f});
  pose.shape = shape;
  return pose;
}

// The right paw on the computer mouse moved far out and clicked, the pointer far off to the side.
ScenePose MouseFarOut(const Shape& shape) {
  ScenePose pose;
  pose.shape = shape;
  pose.onMouse = 1;
  pose.mouseX = -70, pose.mouseY = 35;
  pose.leftButton = 1;
  pose.gazeX = -3, pose.gazeY = 0.6f;
  pose.tailTime = 130;
  return pose;
}

const Case kCases[] = {
    {"default_shape", ScenePose{}},
    {"largest", WithShape(kLargest)},
    {"smallest", WithShape(kSmallest)},
    {"big_head_big_ears_short_body", WithShape(At({{kHeadSize, true}, {kEarSize, true}, {kBodyLength, false}}))},
    {"small_head_sharp_ears_long_body",
     WithShape(At({{kHeadSize, false}, {kEarSharpness, true}, {kEarSpacing, false}, {kBodyLength, true}}))},
    {"full_body_big_paws_thick_tail",
     WithShape(At({{kBodyFullness, true}, {kPawSize, true}, {kTailThickness, true}, {kTailLength, true}}))},
    {"far_reach_largest", FarReach(kLargest)},
    {"far_reach_smallest", FarReach(kSmallest)},
    {"mouse_far_out_largest", MouseFarOut(kLargest)},
    {"coat_panels_largest", WithShape(kLargest), "siamese/siamese-seal.xml"},
    {"coat_panels_far_reach", FarReach(DefaultShape()), "siamese/siamese-seal.xml"},
};

using Pixels = std::vector<std::uint8_t>;

class ShadeRegions : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { InstallSourceTailRecording(PURRKEY_SOURCE_DIR); }

  void SetUp() override {
    ASSERT_EQ(MakeHeadlessRenderer(regions_), S_OK);
    ASSERT_EQ(MakeHeadlessRenderer(everywhere_), S_OK);
    everywhere_->SetShadeRegions(false);
    if (GetParam().skin != nullptr) {
      const SkinResources skin = BuiltInSkin(GetParam().skin);
      ASSERT_EQ(regions_->ApplySkinResources(skin), S_OK);
      ASSERT_EQ(everywhere_->ApplySkinResources(skin), S_OK);
    }
  }

  static unsigned RegionBuildBits() {
    unsigned bits = 0;
    for (const SceneBuild build : kSceneRegionBuilds) bits |= 1u << build;
    return bits;
  }

  static Pixels Render(PetRenderer& renderer, const Frame& frame, const StageLayout& layout, int side) {
    EXPECT_EQ(renderer.SetStageLayout(layout, false), S_OK);
    EXPECT_EQ(renderer.RenderFrame(side, side, frame, kRenderOnly, 0, false), S_OK);
    Pixels pixels(static_cast<std::size_t>(side) * side * 4);
    EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
    return pixels;
  }

  std::unique_ptr<PetRenderer> regions_, everywhere_;
};

TEST_P(ShadeRegions, DrawTheFrameTheWholeSceneDraws) {
  for (const int camera : {kCameraWholeCat, kCameraFace})
    for (const int side : {384, 640}) {
      ScenePose pose = GetParam().pose;
      pose.cameraMode = camera;
      pose.width = pose.height = side;
      StageLayout layout;
      const Frame frame = BuildPoseFrame(pose, layout);
      const Pixels expected = Render(*everywhere_, frame, layout, side);
      EXPECT_EQ(everywhere_->lastFrame().shadeRegions, 0);
      for (const bool linked : {false, true}) {
        const std::string where = "camera " + std::to_string(camera) + ", " + std::to_string(side) + " px" +
                                  (linked ? ", region builds linked" : "");
        if (linked) {
          ASSERT_EQ(regions_->FinishShadeRegionBuilds(), S_OK);
        }
        const Pixels shaded = Render(*regions_, frame, layout, side);
        EXPECT_GT(regions_->lastFrame().shadeRegions, 0) << where;
        if (linked) {
          EXPECT_NE(regions_->lastFrame().shadeRegionBuilds & RegionBuildBits(), 0u) << where;
        }
        long differing = 0, first = -1, painted = 0;
        for (std::size_t i = 0; i < shaded.size(); i += 4) {
          const bool same = std::equal(&shaded[i], &shaded[i] + 4, &expected[i]);
          if (!same && first < 0) first = static_cast<long>(i / 4);
          differing += !same;
          painted += expected[i + 3] != 0;
        }
        EXPECT_GT(painted, side * side / 10) << where << ": the cat is missing";
        EXPECT_EQ(differing, 0) << where << ": first at x " << first % side << ", y " << first / side;
      }
    }
}

// The editor's usual frame, the whole cat at the fast side, is shaded with the frame's own build
// until the region builds are linked, then with every one of them.
TEST(ShadeRegionBuilds, TheEditorsUsualFrameUsesEach) {
  InstallSourceTailRecording(PURRKEY_SOURCE_DIR);
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  ScenePose pose;
  pose.cameraMode = kCameraWholeCat;
  pose.width = pose.height = 384;
  StageLayout layout;
  const Frame frame = BuildPoseFrame(pose, layout);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  ASSERT_EQ(renderer->RenderFrame(384, 384, frame, kRenderOnly, 0, false), S_OK);
  EXPECT_EQ(renderer->lastFrame().shadeRegionBuilds, 1u << kSceneGeneral);
  ASSERT_EQ(renderer->FinishShadeRegionBuilds(), S_OK);
  ASSERT_EQ(renderer->RenderFrame(384, 384, frame, kRenderOnly, 0, false), S_OK);
  for (const SceneBuild build : kSceneRegionBuilds)
    EXPECT_NE(renderer->lastFrame().shadeRegionBuilds & (1u << build), 0u) << build;
}

INSTANTIATE_TEST_SUITE_P(Frames, ShadeRegions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
