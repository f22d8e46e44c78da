/*
 * Checks which passes the renderer runs for a frame, by comparing the pass names logged during the
 * call with an expected list. Probe shaders stand in for the real ones and paint their shader
 * number, flags and clock value, so single pixels also show which program drew them. The renderer
 * carries state from frame to frame (baked layers, the previous picture, the present type, the
 * stored tail foreground), so the order of the Render calls within a test is part of what it
 * tests. Taking the log empties it, and each list therefore covers the passes since the last take.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forwarding_surface.h"
#include "pass_log.h"
#include "pet/render/logic/frame_change.h"
#include "renderer_fixture.h"

namespace {

using Passes = std::vector<std::string>;

const std::string kBake0 = "Purrkey / Bake ground shadow";
const std::string kBake1 = "Purrkey / Bake hind legs";
const std::string kBake2 = "Purrkey / Bake keyboard";
const std::string kBake3 = "Purrkey / Bake resting mouse";
const std::string kBakeBody = "Purrkey / Bake body";
const std::string kScene = "Purrkey / Scene";
const std::string kPartial = "Purrkey / Partial scene";
const std::string kScratch = "Purrkey / Scratch scene";
const std::string kForeground = "Purrkey / Bake tail foreground";
const std::string kComposite = "Purrkey / Tail composite";

constexpr unsigned kW = 336;
constexpr unsigned kH = 250;

// Off-screen like the headless surface, but with the window's alpha ignored.
class WindowModeSurface : public ForwardingSurface {
 public:
  using ForwardingSurface::ForwardingSurface;
  bool CompositionMode() const override { return false; }
  bool HasDrawable() const override { return false; }
  unsigned DrawFramebuffer() const override { return 0; }
  bool CanPresentRegions() const override { return false; }
  bool CanDrawIntoFramebuffer() const override { return false; }
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>&) override { return E_NOTIMPL; }
};

// The members are public because the disturbances in a test below reach them through a
// RenderPasses reference, which protected access from the derived test class would not allow.
class RenderPasses : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(MakeProbeRenderer(renderer_), S_OK);
    frame_ = PoseAt(kW, kH, layout_);
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
    // Created after the renderer and its layout, so the log begins with the first thing a test
    // does.
    log_ = std::make_unique<PassLog>();
  }

  // Returns everything logged since the last take, including passes of frames that a test drew
  // directly through renderer_.
  Passes Render(const Frame& frame, int presentType, int changeClass, bool mouseSettled = false) {
    EXPECT_EQ(renderer_->RenderFrame(kW, kH, frame, presentType, changeClass, mouseSettled), S_OK);
    return log_->Take();
  }

  // What a partial frame draws: its boxes in one partial scene pass per rectangle they were cut in
  // (parts shaded by different builds), at least one.
  Passes PartialPasses() const {
    // Read from the last frame's report, so this must be called after the frame it describes was
    // rendered.
    const int parts = renderer_->lastFrame().partCount;
    EXPECT_GE(parts, 1);
    return Passes(static_cast<std::size_t>(parts), kPartial);
  }

  // A frame whose tail moved, as the tail step leaves it.
  Frame TailMoved(float by) {
    // Starts from frame_ each time, so `by` is an absolute offset and not added to earlier ones;
    // the tests pass growing values to get a new tail each frame. The dirty box stays the one
    // PoseAt set.
    Frame f = frame_;
    f.nativeTailMeta.x = 8;
    f.nativeTailKnots[4].x += by;
    return f;
  }

  std::unique_ptr<PetRenderer> renderer_;
  StageLayout layout_;
  Frame frame_;
  std::unique_ptr<PassLog> log_;
};

TEST_F(RenderPasses, FirstFrameBakesEveryLayerAndDrawsEverything) {
  // The change class asks for the head alone, but with no layers baked and no earlier picture
  // everything is drawn.
  EXPECT_EQ(Render(frame_, kRenderAndPresent, kChangeHead), (Passes{kBake0, kBake1, kBake2, kBake3, kBakeBody, kScene}));
  EXPECT_FALSE(renderer_->lastFrame().partial);
}

TEST_F(RenderPasses, SteadyFramesRedrawOnlyWhatTheChangeClassSays) {
  struct Case {
    int changeClass;
    bool mouseSettled;
    Passes passes;
    bool partial;
  };
  // In the partial rows the pass list is not compared, as the number of parts depends on the
  // frame; PartialPasses gives the expected list there. A settled mouse bakes its layer again and
  // turns a head change into a full frame.
  const Case cases[] = {
      {kChangeHead, false, {kPartial}, true},       {kChangePaws, false, {kPartial}, true},
      {kChangeTailOnly, false, {kPartial}, true},   {kChangeAll, false, {kScene}, false},
      {kChangeNothing, false, {kScene}, false},     {kChangeHead, true, {kBake3, kScene}, false},
  };
  for (const Case& c : cases) {
    // Gives each case a full presented frame to build on, whatever the case before it did.
    Render(frame_, kRenderAndPresent, kChangeAll);
    const Passes passes = Render(frame_, kRenderAndPresent, c.changeClass, c.mouseSettled);
    EXPECT_EQ(renderer_->lastFrame().partial, c.partial) << c.changeClass;
    EXPECT_EQ(passes, c.partial ? PartialPasses() : c.passes) << c.changeClass;
  }
  Render(frame_, kRenderAndPresent, kChangeAll);
  Render(frame_, kRenderAndPresent, kChangePaws);
  // The band for the paws spans the full width and runs from PawBandTop down to the bottom edge.
  EXPECT_EQ(renderer_->lastFrame().dirty, (Int4{0, PawBandTop(frame_), static_cast<int>(kW), static_cast<int>(kH)}));
}

TEST_F(RenderPasses, RenderOnlyFramesAreFullAndTheNextPresentedFrameToo) {
  Render(frame_, kRenderAndPresent, kChangeAll);
  EXPECT_EQ(Render(frame_, kRenderOnly, kChangeHead), Passes{kScene});
  // The present type differs from the frame before, which makes this one full as well; the one
  // after it has a predecessor of its own type.
  EXPECT_EQ(Render(frame_, kRenderAndPresent, kChangeHead), Passes{kScene});
  // Kept in a variable because PartialPasses reads the report of this very frame, and the
  // arguments of EXPECT_EQ have no fixed order of evaluation.
  const Passes partial = Render(frame_, kRenderAndPresent, kChangeHead);
  EXPECT_EQ(partial, PartialPasses());
}

TEST_F(RenderPasses, EveryDisturbanceMakesTheNextFrameFull) {
  struct Case {
    const char* name;
    std::function<void(RenderPasses&)> disturb;
    Passes passes;
  };
  // A resize costs one full scene but no bakes, while a new layout, a new skin or dirty layers
  // bake all five layers again.
  const Case cases[] = {
      {"resize",
       [](RenderPasses& t) {
         EXPECT_EQ(t.renderer_->RenderFrame(kW + 1, kH, t.frame_, kRenderAndPresent, kChangeAll, false), S_OK);
       },
       {kScene}},
      {"layout", [](RenderPasses& t) { t.renderer_->SetStageLayout(t.layout_, false); },
       {kBake0, kBake1, kBake2, kBake3, kBakeBody, kScene}},
      {"skin", [](RenderPasses& t) { EXPECT_EQ(t.renderer_->ApplySkinResources(SkinResources{}), S_OK); },
       {kBake0, kBake1, kBake2, kBake3, kBakeBody, kScene}},
      {"layers dirty", [](RenderPasses& t) { t.renderer_->MarkLayersDirty(); },
       {kBake0, kBake1, kBake2, kBake3, kBakeBody, kScene}},
  };
  for (const Case& c : cases) {
    Render(frame_, kRenderAndPresent, kChangeAll);
    // After the full frame this one is partial, so the full frame seen after the disturbance is
    // owed to the disturbance.
    Render(frame_, kRenderAndPresent, kChangeHead);
    c.disturb(*this);
    // Drops the passes of the disturbance itself: the resize case draws a frame of its own.
    log_->Take();
    EXPECT_EQ(Render(frame_, kRenderAndPresent, kChangeHead), c.passes) << c.name;
    // The disturbance must cost a single full frame and no more.
    const Passes partial = Render(frame_, kRenderAndPresent, kChangeHead);
    EXPECT_EQ(partial, PartialPasses()) << c.name;
  }
}

TEST(RenderPassesInWindowMode, NoFrameIsPartial) {
  std::unique_ptr<GlSurface> headless;
  ASSERT_EQ(GlHeadlessSurface::Create(headless), S_OK);
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(PetRenderer::CreateRenderer(std::make_unique<WindowModeSurface>(std::move(headless)), renderer,
                                        ShaderFilesWith(ProbeShaderFiles())),
            S_OK);
  StageLayout layout;
  const Frame frame = PoseAt(kW, kH, layout);
  renderer->SetStageLayout(layout, false);
  // These classes, apart from kChangeAll, give partial frames on the headless surface.
  for (int changeClass : {kChangeAll, kChangeHead, kChangePaws, kChangeTailOnly}) {
    ASSERT_EQ(renderer->RenderFrame(kW, kH, frame, kRenderAndPresent, changeClass, false), S_OK);
    EXPECT_FALSE(renderer->lastFrame().partial) << changeClass;
  }
  Frame previous = frame;
  // The clock's x is the one difference between the two frames, and it does not count as a change.
  previous.clockInput.x = 0;
  ASSERT_EQ(renderer->RenderFrame(previous, frame, false, true), S_OK);
  EXPECT_TRUE(renderer->lastFrame().rendered) << "an unchanged frame is still drawn for a window";
}

TEST_F(RenderPasses, TailOnlyFramesArmThenCacheTheForegroundThenOnlyComposite) {
  // The steps below depend on each other. The first tail-only frame is an ordinary partial one
  // that arms the cache, the second stores the foreground and composites, and later ones composite
  // alone.
  Render(frame_, kRenderAndPresent, kChangeAll);
  EXPECT_EQ(Render(TailMoved(1), kRenderAndPresent, kChangeTailOnly), Passes{kPartial});
  EXPECT_EQ(Render(TailMoved(2), kRenderAndPresent, kChangeTailOnly), (Passes{kForeground, kComposite}));
  EXPECT_TRUE(renderer_->lastFrame().composited);
  EXPECT_EQ(Render(TailMoved(3), kRenderAndPresent, kChangeTailOnly), Passes{kComposite});

  Frame blinking = TailMoved(4);
  blinking.clockInput.z = 0.5f;
  EXPECT_EQ(Render(blinking, kRenderAndPresent, kChangeTailOnly), Passes{kComposite})
      << "the lids cannot reach the tail's box";
  // Stretches the tail's box over the eyes, where the moving lids make the stored foreground
  // unusable.
  blinking.nativeTailDirty = Float4{0, 0, 2000, 2000};
  for (int frame = 0; frame < 2; ++frame) {
    const Passes over = Render(blinking, kRenderAndPresent, kChangeTailOnly);
    // The number of parts is left open, but each must be a partial scene; the minimum of 1 makes
    // an empty log fail.
    EXPECT_EQ(over, Passes(std::max<std::size_t>(over.size(), 1), kPartial))
        << "over the eyes, and a blinking frame neither arms nor renders a foreground";
  }
  EXPECT_EQ(Render(TailMoved(5), kRenderPartialAllowed, kChangeTailOnly), Passes{kScene})
      << "a change of present type is a full frame";
  EXPECT_EQ(Render(TailMoved(6), kRenderWithoutComposite, kChangeTailOnly), Passes{kScene});
  // The same present type twice in a row allows a partial frame again, yet the stored foreground
  // is not used with this type.
  EXPECT_EQ(Render(TailMoved(7), kRenderWithoutComposite, kChangeTailOnly), Passes{kPartial});

  Render(TailMoved(8), kRenderAndPresent, kChangeAll);
  EXPECT_EQ(Render(TailMoved(9), kRenderAndPresent, kChangeTailOnly), Passes{kComposite})
      << "the foreground outlives full frames";
  ASSERT_EQ(renderer_->RenderFrame(kW + 2, kH, TailMoved(10), kRenderAndPresent, kChangeAll, false), S_OK);
  // Back at the first size; this call also takes the passes of the wider frame out of the log.
  Render(TailMoved(11), kRenderAndPresent, kChangeAll);
  EXPECT_EQ(Render(TailMoved(12), kRenderAndPresent, kChangeTailOnly), Passes{kPartial})
      << "a resize forgets the foreground and the arming";
}

TEST_F(RenderPasses, VariantsAndFlagsSelectTheSceneShader) {
  struct Case {
    const char* name;
    float reaction, headPet;
    bool defaultShape;
    int shader;
    std::string pass;
    int flags;  // 64 scratch + 32 partial + 16 layered
  };
  // Petting selects 205 even with the default shape, and so does scratching, which also sets the
  // scratch flag: 64 + 16 = 80 in green.
  const Case cases[] = {
      {"normal", 0, 0, false, 204, kScene, 16},      {"default shape", 0, 0, true, 211, kScene, 16},
      {"petting", 0, 0.5f, true, 205, kScene, 16},   {"scratching", 0.3f, 0.5f, false, 205, kScratch, 64 + 16},
  };
  for (const Case& c : cases) {
    renderer_->SetStageLayout(layout_, c.defaultShape);
    Frame frame = frame_;
    frame.feedback[kSlotReaction].x = c.reaction;
    frame.headPet.w = c.headPet;
    const Passes passes = Render(frame, kRenderAndPresent, kChangeHead);
    // The new layout makes the frame bake its layers first, so the scene is the last pass in the
    // list.
    EXPECT_EQ(passes.back(), c.pass) << c.name;
    const std::array<int, 4> centre = PixelAt(*renderer_, kW / 2, kH / 2);
    // The probe writes its number less 200 as red: shader 211 gives 11.
    EXPECT_EQ(centre[0], c.shader - 200) << c.name;
    EXPECT_EQ(centre[1], c.flags) << c.name;
  }
  renderer_->SetStageLayout(layout_, false);
  Render(frame_, kRenderAndPresent, kChangeAll);
  Render(frame_, kRenderAndPresent, kChangeHead);
  // A point in the upper part of the window, within the head's partial scene; green is 48.
  EXPECT_EQ(PixelAt(*renderer_, kW / 2, kH / 4)[1], 32 + 16) << "the partial scene";
}

TEST_F(RenderPasses, LayersHaveTheirRectanglesSizeAndTheMouseLayerOneDataRowMore) {
  Render(frame_, kRenderOnly, kChangeAll);
  for (int k = 0; k < 4; ++k) {
    // Relies on the frame leaving its four layers bound to texture units 2 to 5; the size queries
    // below apply to the active unit.
    glActiveTexture(GL_TEXTURE2 + k);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, layout_.rects[k].width) << k;
    EXPECT_EQ(height, layout_.rects[k].height + (k == 3 ? 1 : 0)) << k;
  }
  // Makes unit 0 active again, so that later GL calls do not act on a layer's unit.
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(RenderPasses, AnUnchangedFrameIsSkippedWhenPresentedButDrawnForARenderOnlyCaller) {
  // The third argument forces a full frame and the fourth says that it is presented. Forcing this
  // one gives the next call a picture that it may keep.
  ASSERT_EQ(renderer_->RenderFrame(frame_, frame_, true, true), S_OK);
  log_->Take();
  ASSERT_EQ(renderer_->RenderFrame(frame_, frame_, false, true), S_OK);
  EXPECT_TRUE(log_->Take().empty());
  EXPECT_FALSE(renderer_->lastFrame().rendered);
  // Not presented: the caller wants the pixels, so the scene is drawn although nothing changed.
  ASSERT_EQ(renderer_->RenderFrame(frame_, frame_, false, false), S_OK);
  EXPECT_EQ(log_->Take(), Passes{kScene});
}

TEST_F(RenderPasses, APartialFrameKeepsThePreviousPixelsOutsideItsRectangle) {
  // The probe paints clockInput.x as blue, so the colour tells which frame drew a pixel: 0.25 *
  // 255 gives 64 and 0.75 * 255 gives 191.
  Frame first = frame_;
  first.clockInput.x = 0.25f;
  Frame second = frame_;
  second.clockInput.x = 0.75f;
  Render(first, kRenderPartialAllowed, kChangeAll);
  Render(second, kRenderPartialAllowed, kChangePaws);
  ASSERT_TRUE(renderer_->lastFrame().partial);
  const int bandTop = renderer_->lastFrame().dirty.y;
  // Makes sure that there is a row above the band to look at.
  ASSERT_GT(bandTop, 1);
  EXPECT_EQ(PixelAt(*renderer_, kW / 2, bandTop)[2], 191);
  EXPECT_EQ(PixelAt(*renderer_, kW / 2, kH - 1)[2], 191);
  EXPECT_EQ(PixelAt(*renderer_, kW / 2, bandTop - 1)[2], 64);
}

TEST_F(RenderPasses, HitPassReadsTheRecordAndBothPosesFromItsFourTexels) {
  Frame press = frame_;
  press.pickInput = Float4{0.9f, 0.2f, 0.7f, 0};
  int kind = -1;
  Float4 poses[3];
  ASSERT_EQ(renderer_->RenderHitTest(press, kind, poses), S_OK);
  EXPECT_EQ(kind, 0) << "z above 0.5 is a press on the head";
  // The probe stores its texel index in w, so the three poses are seen to come from texels 0, 2
  // and 3.
  EXPECT_EQ(poses[0], (Float4{0.9f, 0.2f, 0.7f, 0}));
  EXPECT_EQ(poses[1].w, 2);
  EXPECT_EQ(poses[2].w, 3);

  press.pickInput.z = 0;
  HitTestResult result;
  ASSERT_EQ(renderer_->RenderHitTest(press, result), S_OK);
  EXPECT_EQ(result.hitClass, 1);
  // One pass for each call, and no scene or bake: the hit test needs no frame drawn before it.
  EXPECT_EQ(log_->Take(), (Passes{"Purrkey / Interaction hit", "Purrkey / Interaction hit"}));
}

}  // namespace
