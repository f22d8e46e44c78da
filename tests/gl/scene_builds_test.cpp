// The scene programs built for layered frames leave out the live fallbacks a frame cannot need and
// read the body from its layer, and the boxes of partial frames are shaded by builds without the
// elements that cannot reach them. Here a renderer with them draws a run of frames beside a
// renderer whose scene programs are all the general build, and every frame must come out byte for
// byte the same: typing with a pressed key, tail-only frames through the composite, the computer
// mouse moved off its baked position (by a whole offset and by less than the layer's phase
// tolerance), settled there, clicked and released, blinks with and without the tail moving; with
// the default shape, another shape under a skin with coat panels, and the largest head and ears.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pet/behaviour/feedback_slots.h"
#include "pet/behaviour/tail.h"
#include "pet/render/logic/frame_change.h"
#include "renderer_fixture.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

constexpr unsigned kW = 504;
constexpr unsigned kH = 374;

Pixels LastFrame(PetRenderer& renderer) {
  Pixels pixels(std::size_t{kW} * kH * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

// How many bytes of the two renderers' last frames differ.
long DifferingBytes(PetRenderer& a, PetRenderer& b) {
  const Pixels first = LastFrame(a), second = LastFrame(b);
  long differing = 0;
  for (std::size_t i = 0; i < first.size(); ++i) differing += first[i] != second[i];
  return differing;
}

constexpr const char* kBuildSwitches[] = {"PURRKEY_LAYERS_VALID", "PURRKEY_BAKED_MOUSE_MATCHES", "PURRKEY_NO_TAIL",
                                           "PURRKEY_NO_KEYBOARD",  "PURRKEY_NO_MOUSE",            "PURRKEY_NO_PAWS",
                                           "PURRKEY_NO_RUFF",      "PURRKEY_NO_HEAD"};

// The scene's main file with `edit` applied to it.
ShaderFileReader SceneMainEdited(const std::function<void(std::string&)>& edit) {
  std::string main = ProgramShaderFiles()("scene_main.glsl").value_or("");
  edit(main);
  return ShaderFilesWith({{"scene_main.glsl", main}});
}

// The program's shader files with the build switches renamed, so every build is the general one.
ShaderFileReader GeneralBuildsOnly() {
  return SceneMainEdited([](std::string& main) {
    for (const std::string name : kBuildSwitches) {
      int renamed = 0;
      for (auto at = main.find(name); at != std::string::npos; at = main.find(name, at + 1)) {
        main.insert(at + name.size(), "_IGNORED");
        ++renamed;
      }
      EXPECT_GE(renamed, 1) << "scene_main.glsl no longer has the build switch " << name;
    }
  });
}

struct Setup {
  const char* name;
  bool defaultShape;
  bool panelSkin;
  bool bigHead;  // the largest head, ears and eyes, widest-set eyes and biggest paws
};

void PrintTo(const Setup& setup, std::ostream* out) { *out << setup.name; }

struct Step {
  const char* name;
  std::function<void(Frame&)> change;
  bool forceFull;  // as the frame loop on the frame the mouse settles
  SceneBuild build;
  std::vector<SceneBuild> partBuilds = {};  // when given: the build of each rectangle shaded, in order
};

class SceneBuilds : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    ASSERT_EQ(MakeHeadlessRenderer(built_), S_OK);
    ASSERT_EQ(MakeHeadlessRenderer(general_, GeneralBuildsOnly()), S_OK);
    base_ = PoseAt(kW, kH, layout_);
    if (GetParam().bigHead) {
      base_.nativeShape[0] = Float4{1.25f, 1.1f, 0.78f, 0.82f};
      base_.nativeShape[1] = Float4{1.12f, 1.32f, 0.4f, 1.38f};
      base_.nativeShape[2].y = 1.24f;
      base_.nativeShape[3].z = 1.14f;
      FitStage(base_, kW, kH, layout_);
    } else if (!GetParam().defaultShape) {
      base_.nativeShape[0] = Float4{1.1f, 0.95f, 1.2f, 1.1f};
      base_.nativeShape[3].z = 1.1f;
      FitStage(base_, kW, kH, layout_);
    }
    base_.nativeTailMeta.x = 8;
    for (int k = 0; k < 9; ++k) base_.nativeTailKnots[k] = Float4{1010.0f + 12 * k, 690.0f - 20 * k, 0.6f, -0.8f};
    FitTailHulls(base_);
    base_.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
    base_.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
    for (PetRenderer* renderer : {built_.get(), general_.get()}) {
      if (GetParam().panelSkin) {
        SkinResources skin;
        skin.colours[kSkinInfo].x = 1;
        skin.colours[kSkinCoatOptions].y = 1;  // the belly map: the coat-panel scene
        ASSERT_EQ(renderer->ApplySkinResources(skin), S_OK);
      }
      ASSERT_EQ(renderer->SetStageLayout(layout_, GetParam().defaultShape), S_OK);
    }
  }

  std::unique_ptr<PetRenderer> built_, general_;
  StageLayout layout_;
  Frame base_;
};

void MoveTail(Frame& f) {
  for (int k = 4; k < 9; ++k) f.nativeTailKnots[k].x += 2;
  FitTailHulls(f);
}

// Draws the steps with both renderers from `base`; every frame must be the same byte for byte and
// drawn with the expected builds.
void DrawBoth(PetRenderer& built, PetRenderer& general, const Frame& base, const std::vector<Step>& steps) {
  Frame previous = base, current = base;
  for (const Step& step : steps) {
    step.change(current);
    for (PetRenderer* renderer : {&built, &general})
      ASSERT_EQ(renderer->RenderFrame(previous, current, step.forceFull, true), S_OK) << step.name;
    const FrameReport& report = built.lastFrame();
    EXPECT_EQ(report.sceneBuild, step.build) << step.name;
    EXPECT_EQ(general.lastFrame().partial, report.partial) << step.name;
    if (!step.partBuilds.empty()) {
      EXPECT_TRUE(report.partial) << step.name;
      EXPECT_EQ(std::vector<SceneBuild>(report.partBuilds, report.partBuilds + report.partCount), step.partBuilds)
          << step.name;
    }
    EXPECT_EQ(DifferingBytes(built, general), 0) << step.name;
    previous = current;
  }
}

TEST_P(SceneBuilds, DrawTheSameFramesAsTheGeneralBuild) {
  const float pixel = 1.0f / base_.nativeCamera.x;  // one pixel in camera units
  const std::vector<Step> steps = {
      {"first frame", [](Frame&) {}, true, kSceneLayeredBakedMouse},
      // the rows above the paws' reach without them, those below the head's without the head
      {"paw raised over a key", [](Frame& f) { StrikeKey(f, 10.5f, 2.5f, 0, 0); }, false, kSceneLayeredBakedMouse,
       {kSceneHeadOnly, kSceneLayeredBakedMouse, kSceneWithoutHead}},
      {"key struck", [](Frame& f) { StrikeKey(f, 10.5f, 2.5f, 24, 0.15f); }, false, kSceneLayeredBakedMouse,
       {kSceneLayeredBakedMouse, kSceneWithoutHead}},
      {"space bar held", [](Frame& f) { StrikeKey(f, 6.875f, 5.5f, 24, 0.21f); }, false, kSceneLayeredBakedMouse},
      {"tail moves", MoveTail, false, kSceneLayeredBakedMouse},
      {"tail moves again (foreground)", MoveTail, false, kSceneLayeredBakedMouse},
      {"tail moves once more (composite)", MoveTail, false, kSceneLayeredBakedMouse},
      {"paw onto the mouse", [](Frame& f) { f.feedback[kSlotMousePaw].w = 1; }, false, kSceneLayeredBakedMouse},
      {"mouse moved", [](Frame& f) { f.feedback[kSlotMousePosition] = Float4{-24, 9, 0, 0}; }, false, kSceneLayered},
      {"mouse settled", [](Frame&) {}, true, kSceneLayeredBakedMouse},
      {"moved within the phase tolerance",
       [pixel](Frame& f) { f.feedback[kSlotMousePosition].x += 0.0002f * pixel; }, false, kSceneLayered},
      {"moved past the phase tolerance",
       [pixel](Frame& f) { f.feedback[kSlotMousePosition].x += 0.002f * pixel; }, false, kSceneLayered},
      {"settled again", [](Frame&) {}, true, kSceneLayeredBakedMouse},
      {"click", [](Frame& f) { f.feedback[kSlotMouseButtons].x = 1; }, false, kSceneLayered},
      {"half released", [](Frame& f) { f.feedback[kSlotMouseButtons].x = 0.4f; }, false, kSceneLayered},
      {"released", [](Frame& f) { f.feedback[kSlotMouseButtons].x = 0; }, false, kSceneLayeredBakedMouse},
      {"blink", [](Frame& f) { f.clockInput.z = 0.8f; }, false, kSceneLayeredBakedMouse, {kSceneHeadOnly, kSceneHeadOnly}},
  };
  DrawBoth(*built_, *general_, base_, steps);
}

// A blink is shaded in the two eyes' boxes with only the ruff and the head; when the tail moves in
// the same frame, the tail's two rectangles (its moving tip and the part below) without the head.
TEST_P(SceneBuilds, ShadeBlinksWithTheHeadAloneAndTheTailWithoutIt) {
  // the largest head reaches into the top of the tail's upper rectangle: those rows keep it
  const std::vector<SceneBuild> blinkAndTail =
      GetParam().bigHead
          ? std::vector<SceneBuild>{kSceneHeadOnly, kSceneHeadOnly, kSceneWithoutHead, kSceneLayeredBakedMouse}
          : std::vector<SceneBuild>{kSceneHeadOnly, kSceneHeadOnly, kSceneWithoutHead, kSceneWithoutHead};
  const std::vector<SceneBuild> eyes = {kSceneHeadOnly, kSceneHeadOnly};
  const std::vector<Step> steps = {
      {"first frame", [](Frame&) {}, true, kSceneLayeredBakedMouse},
      {"lids half down", [](Frame& f) { f.clockInput.z = 0.4f; }, false, kSceneLayeredBakedMouse, eyes},
      {"lids shut", [](Frame& f) { f.clockInput.z = 1; }, false, kSceneLayeredBakedMouse, eyes},
      {"lids opening while the tail moves",
       [](Frame& f) {
         f.clockInput.z = 0.6f;
         MoveTail(f);
       },
       false, kSceneLayeredBakedMouse, blinkAndTail},
      {"open while the tail moves",
       [](Frame& f) {
         f.clockInput.z = 0;
         MoveTail(f);
       },
       false, kSceneLayeredBakedMouse, blinkAndTail},
      {"paw raised over a key while blinking",
       [](Frame& f) {
         StrikeKey(f, 10.5f, 2.5f, 0, 0);
         f.clockInput.z = 0.7f;
       },
       false, kSceneLayeredBakedMouse},
      {"key struck", [](Frame& f) { StrikeKey(f, 10.5f, 2.5f, 24, 0.15f); }, false, kSceneLayeredBakedMouse},
  };
  DrawBoth(*built_, *general_, base_, steps);
}

struct CompositeStep {
  const char* name;
  std::function<void(Frame&)> change;
  bool composited;
  std::vector<SceneBuild> partBuilds;  // of the boxes the composite does not draw, in order,
  bool anyPath = false;                // unless any builds and any use of the composite will do
};

// Draws the steps as the frame loop does with `partial` and each frame in full with `full`; every
// frame must be the same byte for byte, drawn by the composite where expected.
void DrawAgainstFullFrames(PetRenderer& partial, PetRenderer& full, const Frame& base,
                           const std::vector<CompositeStep>& steps) {
  Frame previous = base, current = base;
  ASSERT_EQ(partial.RenderFrame(base, base, true, true), S_OK);
  for (const CompositeStep& step : steps) {
    step.change(current);
    ASSERT_EQ(partial.RenderFrame(previous, current, false, true), S_OK) << step.name;
    ASSERT_EQ(full.RenderFrame(kW, kH, current, kRenderAndPresent, kChangeAll, false), S_OK) << step.name;
    const FrameReport& report = partial.lastFrame();
    EXPECT_TRUE(report.partial) << step.name;
    if (!step.anyPath) {
      EXPECT_EQ(report.composited, step.composited) << step.name;
      EXPECT_EQ(std::vector<SceneBuild>(report.partBuilds, report.partBuilds + report.partCount), step.partBuilds)
          << step.name;
    }
    EXPECT_EQ(DifferingBytes(partial, full), 0) << step.name;
    previous = current;
  }
}

void Lids(Frame& f, float lid) {
  f.clockInput.z = lid;
  MoveTail(f);
}

// While the lids move, the tail's box still takes the foreground stored before the blink (the lids
// cannot reach it) and the eyes' box is shaded by the head-only build; so while the pupils move,
// unless the head's boxes reach the tail's rectangle (then the other one still takes it). A
// foreground is never rendered from a blinking frame, and one that fits nowhere is not used.
TEST_P(SceneBuilds, CompositeTheTailWhileBlinking) {
  // the largest head reaches into the top of the tail's upper rectangle: those rows keep it
  const bool headClear = !GetParam().bigHead;
  const std::vector<SceneBuild> tailAlone = headClear
                                                ? std::vector<SceneBuild>{kSceneWithoutHead, kSceneWithoutHead}
                                                : std::vector<SceneBuild>{kSceneWithoutHead, kSceneLayeredBakedMouse};
  const std::vector<SceneBuild> eyesAndUpperTail = {kSceneHeadOnly, kSceneHeadOnly, kSceneLayeredBakedMouse};
  const std::vector<SceneBuild> turnedHead = {kSceneHeadOnly, kSceneLayeredBakedMouse};
  std::vector<SceneBuild> turnedHeadAndTail = turnedHead;
  if (!headClear) turnedHeadAndTail.push_back(kSceneWithoutHead);
  const std::vector<SceneBuild> eyes = {kSceneHeadOnly, kSceneHeadOnly}, none = {};
  const std::vector<CompositeStep> steps = {
      {"tail moves", MoveTail, false, tailAlone},
      {"tail moves again (foreground)", MoveTail, true, none},
      {"blink starts while the tail moves", [](Frame& f) { Lids(f, 0.1f); }, true, eyes},
      {"lids half down", [](Frame& f) { Lids(f, 0.5f); }, true, eyes},
      {"lids shut", [](Frame& f) { Lids(f, 1); }, true, eyes},
      {"shut lids held, the tail moves", MoveTail, true, none},
      {"lids opening", [](Frame& f) { Lids(f, 0.3f); }, true, eyes},
      // the right eye as stored: its box takes the foreground too
      {"lids open", [](Frame& f) { Lids(f, 0); }, true, {kSceneHeadOnly}},
      {"tail moves after the blink", MoveTail, true, none},
      {"pupils move with the tail",
       [](Frame& f) {
         f.eyeCursor.x = 0.3f;
         MoveTail(f);
       },
       headClear, turnedHeadAndTail},
      {"blink with the pupils moved since the foreground", [](Frame& f) { Lids(f, 0.6f); }, true,
       headClear ? eyes : eyesAndUpperTail},
      {"shut lids held", MoveTail, headClear, headClear ? none : tailAlone},
      {"open again while the tail moves", [](Frame& f) { Lids(f, 0); }, true, headClear ? eyes : eyesAndUpperTail},
      {"tail moves (arms where the head reaches it)", MoveTail, headClear, headClear ? none : tailAlone},
      {"tail moves (a new foreground there)", MoveTail, true, none},
      {"next blink while the tail moves", [](Frame& f) { Lids(f, 0.2f); }, true, eyes},
      {"lids open", [](Frame& f) { Lids(f, 0); }, true, headClear ? eyes : std::vector<SceneBuild>{kSceneHeadOnly}},
      // typing: the paws' and keys' boxes, as far as they reach
      {"paw raised over a key while the tail moves",
       [](Frame& f) {
         StrikeKey(f, 10.5f, 2.5f, 0, 0);
         MoveTail(f);
       },
       false, none, true},
      {"key struck while the tail moves",
       [](Frame& f) {
         StrikeKey(f, 10.5f, 2.5f, 24, 0.15f);
         MoveTail(f);
       },
       false, none, true},
      {"paw back while the tail moves",
       [this](Frame& f) {
         for (int k = 0; k < 4; ++k) f.handData[k] = base_.handData[k];
         f.keyFocus = base_.keyFocus;
         MoveTail(f);
       },
       false, none, true},
      // a foreground over a region that holds the eyes too
      {"tail sweeps to the left (arms)",
       [](Frame& f) {
         for (Float4& knot : f.nativeTailKnots) knot.x -= 700;
         FitTailHulls(f);
       },
       false, none, true},
      {"tail moves there (foreground)", MoveTail, true, none},
      {"blink while the tail moves", [](Frame& f) { Lids(f, 0.5f); }, true, eyes},
      {"lids open as stored", [](Frame& f) { Lids(f, 0); }, true, none},
  };
  DrawAgainstFullFrames(*built_, *general_, base_, steps);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SceneBuilds,
                         ::testing::Values(Setup{"default_shape", true, false, false},
                                           Setup{"other_shape_coat_panels", false, true, false},
                                           Setup{"big_head_and_ears", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The layered builds read the window-sized body layer: a frame of another size drawn before a new
// layout bakes it again is drawn with the general build.
TEST(SceneBuildsAfterResize, WaitForTheBodyLayerOfTheNewSize) {
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(MakeHeadlessRenderer(renderer), S_OK);
  StageLayout layout;
  Frame frame = PoseAt(kW, kH, layout);
  ASSERT_EQ(renderer->SetStageLayout(layout, true), S_OK);
  ASSERT_EQ(renderer->RenderFrame(kW, kH, frame, kRenderAndPresent, 0, false), S_OK);
  EXPECT_EQ(renderer->lastFrame().sceneBuild, kSceneLayeredBakedMouse);
  ASSERT_EQ(renderer->RenderFrame(kW + 8, kH, frame, kRenderAndPresent, 0, false), S_OK);
  EXPECT_EQ(renderer->lastFrame().sceneBuild, kSceneGeneral);
  frame = PoseAt(kW + 8, kH, layout);
  ASSERT_EQ(renderer->SetStageLayout(layout, true), S_OK);
  ASSERT_EQ(renderer->RenderFrame(kW + 8, kH, frame, kRenderAndPresent, 0, false), S_OK);
  EXPECT_EQ(renderer->lastFrame().sceneBuild, kSceneLayeredBakedMouse);
}

}  // namespace
