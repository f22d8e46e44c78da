/*
 * Checks the decisions made before a frame is drawn: partial or full redraw, the dirty rectangle,
 * the bakes to run first, the shader and scene build, and whether a stored foreground can be
 * reused while the tail moves. Most tests take the frame from Pose and alter a few fields, so that
 * a different answer has a known cause. PlanFrame is given its history in a RenderState, while
 * DecideTailComposite changes its own state from call to call, so the order of those calls
 * matters. The last tests compare the elements reaching a box with those its build contains.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "pet/behaviour/feedback_slots.h"
#include "pet/render/hit_test_answer.h"
#include "pet/render/logic/change_boxes.h"
#include "pet/render/logic/element_bounds.h"
#include "pet/render/logic/frame_change.h"
#include "pet/render/logic/partial_redraw.h"
#include "pet/render/logic/scene_build.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/logic/tail_composite.h"

namespace {

// Literal rectangles further down, such as 134, 62, 336, 250, follow from this window size and
// must change with it.
constexpr int kW = 336;
constexpr int kH = 250;

// The frame starts zeroed, so the lids are open, nobody is petting and no reaction runs. The tail
// rectangle is in stage units, not pixels: its left edge at 900 would already lie outside the 336
// pixel window.
Frame Pose() {
  Frame f{};
  for (Float4& v : f.nativeShape) v = Float4{1, 1, 1, 1};
  f.clockInput.w = 1;
  StageLayout layout;
  FitStage(f, kW, kH, layout);
  f.nativeTailDirty = Float4{900, 500, 1100, 700};
  return f;
}

// A layered renderer that has presented a frame of the same type before.
RenderState Steady(int presentType = kRenderAndPresent) {
  RenderState s;
  s.layered = true;
  s.bakesDirty = false;
  s.compositionMode = true;
  // A partial redraw needs the previous frame to have had the same present type, so this has to
  // match the type later passed to PlanFrame.
  s.lastPresentType = presentType;
  // A head change returns this rectangle unchanged as its dirty rectangle.
  s.headRect = Int4{10, 0, 300, 200};
  return s;
}

TEST(PlanFrame, PartialOnlyWhenEveryConditionHolds) {
  struct Case {
    const char* name;
    int presentType;
    int changeClass;
    RenderState state;
    bool partial;
  };
  RenderState windowMode = Steady();
  windowMode.compositionMode = false;
  RenderState notLayered = Steady();
  notLayered.layered = false;
  // These two states differ from Steady() only in the last present type. Presenting after a
  // render-only frame is a mismatch and forces a full redraw; a benchmark frame after another one
  // matches and may stay partial.
  RenderState afterRenderOnly = Steady(kRenderOnly);
  RenderState afterBenchmark = Steady(kRenderPartialAllowed);
  const Case cases[] = {
      {"head", kRenderAndPresent, kChangeHead, Steady(), true},
      {"paws", kRenderAndPresent, kChangePaws, Steady(), true},
      {"tail", kRenderAndPresent, kChangeTailOnly, Steady(), true},
      {"everything", kRenderAndPresent, kChangeAll, Steady(), false},
      {"nothing", kRenderAndPresent, kChangeNothing, Steady(), false},
      {"render only", kRenderOnly, kChangeHead, Steady(kRenderOnly), false},
      {"window mode", kRenderAndPresent, kChangeHead, windowMode, false},
      {"not layered", kRenderAndPresent, kChangeHead, notLayered, false},
      {"first presented after a render-only frame", kRenderAndPresent, kChangeHead, afterRenderOnly, false},
      {"benchmark after benchmark", kRenderPartialAllowed, kChangeHead, afterBenchmark, true},
      {"benchmark after a present", kRenderPartialAllowed, kChangeHead, Steady(), false},
  };
  for (const Case& c : cases) {
    // No tight boxes are passed, so kChangeAll has to mean a full redraw here. With a box list the
    // same change class can be partial, as a later test shows.
    const FramePlan plan = PlanFrame(Pose(), kW, kH, c.presentType, c.changeClass, false, c.state);
    EXPECT_EQ(plan.partial, c.partial) << c.name;
    EXPECT_EQ(plan.bakes, BakeRun::kNone) << c.name;
    EXPECT_STREQ(plan.scenePassName, c.partial ? kPartialScenePassName : kScenePassName) << c.name;
  }
}

TEST(PlanFrame, DirtyRectangleFollowsTheChange) {
  const Frame f = Pose();
  EXPECT_EQ(PlanFrame(f, kW, kH, 1, kChangeHead, false, Steady()).dirty, (Int4{10, 0, 300, 200}));
  // Moving paws dirty a band across the full width, from PawBandTop to the bottom edge, rather
  // than a box around each paw.
  EXPECT_EQ(PlanFrame(f, kW, kH, 1, kChangePaws, false, Steady()).dirty, (Int4{0, PawBandTop(f), kW, kH}));
  EXPECT_EQ(PlanFrame(f, kW, kH, 1, kChangeTailOnly, false, Steady()).dirty, TailRect(f));
}

TEST(PlanFrame, BakesComeFirstAndForceAFullFrame) {
  RenderState dirty = Steady();
  dirty.bakesDirty = true;
  // A head change alone would be partial in this state, so the full frame comes from the dirty
  // bakes.
  FramePlan plan = PlanFrame(Pose(), kW, kH, 1, kChangeHead, false, dirty);
  EXPECT_EQ(plan.bakes, BakeRun::kAll);
  EXPECT_FALSE(plan.partial);
  EXPECT_TRUE(plan.clearFirst);

  // The sixth argument asks for a new bake of the resting mouse alone. With the other bakes still
  // valid only that one runs, but it costs the partial redraw all the same.
  plan = PlanFrame(Pose(), kW, kH, 1, kChangeHead, true, Steady());
  EXPECT_EQ(plan.bakes, BakeRun::kRestingMouse);
  EXPECT_FALSE(plan.partial);

  RenderState notLayered = dirty;
  notLayered.layered = false;
  // Both reasons to bake hold here, the dirty flag and the resting mouse argument, so kNone can
  // only come from the missing layers.
  plan = PlanFrame(Pose(), kW, kH, 1, kChangeAll, true, notLayered);
  EXPECT_EQ(plan.bakes, BakeRun::kNone) << "layers exist only while layered";
  EXPECT_FALSE(plan.clearFirst);
}

TEST(PlanFrame, VariantsPickTheirShadersAndScratchIsNeverPartialNorCleared) {
  Frame petting = Pose();
  petting.headPet.w = 0.5f;
  Frame scratch = Pose();
  scratch.feedback[kSlotReaction].x = 0.2f;
  // This value alone would select petting, so the frame also shows that a running reaction takes
  // precedence over it.
  scratch.headPet.w = 0.5f;

  FramePlan plan = PlanFrame(petting, kW, kH, 1, kChangeHead, false, Steady());
  EXPECT_EQ(plan.variant, kVariantPetting);
  EXPECT_FALSE(plan.partial);
  EXPECT_TRUE(plan.clearFirst);
  EXPECT_EQ(plan.sceneShader, 205);

  plan = PlanFrame(scratch, kW, kH, 1, kChangeHead, false, Steady());
  EXPECT_EQ(plan.variant, kVariantScratch);
  EXPECT_FALSE(plan.partial);
  EXPECT_FALSE(plan.clearFirst);
  EXPECT_STREQ(plan.scenePassName, kScratchScenePassName);
}

TEST(SceneShaderFor, TableOfVariantsAndFlags) {
  struct Case {
    SceneVariant variant;
    bool defaultShape, coatPanels;
    int shader;
  };
  // The numbers follow no single formula: for the normal variant coat panels add 4 without the
  // default shape (204 to 208) but 1 with it (211 to 212). A new shader therefore needs its own
  // row.
  const Case cases[] = {
      {kVariantNormal, false, false, 204}, {kVariantNormal, false, true, 208}, {kVariantNormal, true, false, 211},
      {kVariantNormal, true, true, 212},   {kVariantPetting, true, false, 205}, {kVariantScratch, false, true, 209},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneShaderFor(c.variant, c.defaultShape, c.coatPanels), c.shader)
        << c.variant << c.defaultShape << c.coatPanels;
  // With both flags set the foreground uses the same shader as the normal scene.
  EXPECT_EQ(ForegroundShaderFor(true, true), 212);
  EXPECT_EQ(BakeShaderFor(false), 206);
  EXPECT_EQ(BakeShaderFor(true), 210);
}

TEST(TailComposite, ArmsThenRendersTheForegroundThenCompositesWhileTheTailStaysInside) {
  TailCompositeState state;
  Frame frame = Pose();
  const Int4 dirty{150, 100, 300, 240};

  // The first tail frame only arms. The foreground is drawn when a second one follows, so a lone
  // tail frame does not pay for it.
  EXPECT_EQ(DecideTailComposite(state, frame, dirty), TailCompositeStep::kPartialScene);
  EXPECT_TRUE(state.armed);
  EXPECT_EQ(DecideTailComposite(state, frame, dirty), TailCompositeStep::kRenderForeground);

  // What the renderer records after drawing the foreground and compositing.
  state.foregroundValid = true;
  // Later frames are compared with this copy, so it must be the very frame the foreground was
  // drawn from.
  state.storedFrame = frame;
  state.region = ForegroundRegion(kW, kH, dirty);
  // Because the state is disarmed after storing, the next miss has to arm again before a new
  // foreground is rendered, as the last two calls show.
  state.armed = false;

  // A moved knot changes only the tail, which is drawn anew over the stored foreground, so the
  // foreground stays usable.
  frame.nativeTailKnots[2].x += 3;
  EXPECT_EQ(DecideTailComposite(state, frame, dirty), TailCompositeStep::kComposite);
  EXPECT_EQ(DecideTailComposite(state, frame, Int4{134, 62, 336, 250}), TailCompositeStep::kComposite)
      << "the region reaches from 2/5 across and a quarter down to the far edges";
  // The region starts at 134, 62 and this box at 120, 30, so the stored picture lacks its left and
  // top strips.
  EXPECT_EQ(DecideTailComposite(state, frame, Int4{120, 30, 300, 240}), TailCompositeStep::kPartialScene)
      << "left the region above: arm again";
  EXPECT_EQ(DecideTailComposite(state, frame, Int4{120, 30, 300, 240}), TailCompositeStep::kRenderForeground);
}

TEST(TailComposite, AnythingButTheTailChangedSinceTheForegroundMeansRenderingItAgain) {
  TailCompositeState state;
  Frame frame = Pose();
  state.foregroundValid = true;
  state.storedFrame = frame;
  state.region = Int4{0, 0, kW, kH};
  // The valid flag still holds and the region covers the whole window, so only the comparison with
  // storedFrame can reject the foreground.
  frame.eyeCursor.x = 0.25f;
  EXPECT_EQ(DecideTailComposite(state, frame, Int4{150, 100, 300, 240}), TailCompositeStep::kPartialScene);
  // The same question gives a new answer because the call before it armed the state.
  EXPECT_EQ(DecideTailComposite(state, frame, Int4{150, 100, 300, 240}), TailCompositeStep::kRenderForeground);
}

TEST(TailComposite, BlinkingOrDisabledDrawsPartialScenesWithoutArming) {
  TailCompositeState state;
  Frame blinking = Pose();
  // clockInput.z tells how far the lids are shut, from 0 for open to 1 for shut. At 0.3 a blink is
  // under way, and a foreground stored now would soon show the wrong lids.
  blinking.clockInput.z = 0.3f;
  EXPECT_EQ(DecideTailComposite(state, blinking, Int4{150, 100, 300, 240}), TailCompositeStep::kPartialScene);
  EXPECT_FALSE(state.armed);

  state.disabled = true;
  // Armed by hand, the state would otherwise be ready to render a foreground, so the partial scene
  // must come from disabled.
  state.armed = true;
  EXPECT_EQ(DecideTailComposite(state, Pose(), Int4{150, 100, 300, 240}), TailCompositeStep::kPartialScene);
  state.Reset();
  EXPECT_FALSE(state.disabled);
}

// A foreground stored over the whole window with the lids open, against frames that differ from it.
TEST(ForegroundFits, OnlyWhereWhatChangedBesidesTheTailCannotReach) {
  TailCompositeState state;
  state.foregroundValid = true;
  state.storedFrame = Pose();
  state.region = Int4{0, 0, kW, kH};
  const Int4 eyes = EyesBox(Pose());
  // Boxes hold left, top, right and bottom, with right and bottom exclusive. Starting at eyes.w
  // therefore touches no row of the eyes, while starting at eyes.w - 1 touches exactly one.
  const Int4 belowEyes{eyes.x, eyes.w, eyes.z, kH};
  const Int4 reachingEyes{eyes.x, eyes.w - 1, eyes.z, kH};
  const Int4 head = PosedHeadBox(Pose());
  const Int4 belowHead{0, head.w, kW, kH};
  // This is the paw's place in the stored frame. Once the paw has moved, the foreground still
  // shows it here, so the box must be refused.
  const Int4 paw = PawBox(Pose(), 0);
  struct Case {
    const char* name;
    std::function<void(Frame&)> change;
    Int4 box;
    bool fits;
  };
  // Makes a change for a given lid position. The row with a value that is not a number expects it
  // to be handled as a lid change, which matters over the eyes but not below them.
  auto lids = [](float lid) { return [lid](Frame& f) { f.clockInput.z = lid; }; };
  auto pupils = [](Frame& f) { f.eyeCursor.x = 0.25f; };
  auto pawMoved = [](Frame& f) { f.handData[0].x += 5; };
  // Each row changes a copy of the stored frame and asks about one box. Tail changes do not count,
  // since the tail is not in the foreground. Lids, pupils and paws count only where the box
  // reaches them. A moved mouse is not narrowed down to a place and rejects even the box below the
  // eyes.
  const Case cases[] = {
      {"same frame over the eyes", [](Frame&) {}, eyes, true},
      {"tail moved", [](Frame& f) { f.nativeTailKnots[3].x += 4; }, belowEyes, true},
      {"lids moved, box below the eyes", lids(0.5f), belowEyes, true},
      {"lids moved, box reaching one row into the eyes", lids(0.5f), reachingEyes, false},
      {"lids moved, box over the eyes", lids(1), eyes, false},
      {"lids not a number, as a partial frame takes it", lids(std::nanf("")), belowEyes, true},
      {"pupils moved, box over the head", pupils, head, false},
      {"pupils moved, box over the eyes", pupils, eyes, false},
      {"pupils moved, box below the head", pupils, belowHead, true},
      {"head turned to a key, box over the eyes", [](Frame& f) { f.keyFocus = Float4{900, 860, 1, 0}; }, eyes, false},
      {"paw moved, box over the paw", pawMoved, paw, false},
      {"paw moved, box over the eyes", pawMoved, eyes, true},
      {"paw moved and the tail, box over the eyes",
       [](Frame& f) {
         // Two changes at once: the tail does not count and the paw is out of the box's reach, so
         // the foreground still fits. Comparing the frames as a whole would refuse it.
         f.handData[0].x += 5;
         f.nativeTailKnots[3].x += 4;
       },
       eyes, true},
      {"mouse moved: the whole picture", [](Frame& f) { f.feedback[kSlotMousePosition].x = 3; }, belowEyes, false},
  };
  for (const Case& c : cases) {
    Frame frame = Pose();
    c.change(frame);
    EXPECT_EQ(ForegroundFits(state, frame, c.box), c.fits) << c.name;
  }

  // What counts is that the lids equal the stored ones, not that they are open: stored at 0.5, a
  // frame at 0.5 fits over the eyes and an open one does not.
  Frame blinking = Pose();
  blinking.clockInput.z = 0.5f;
  state.storedFrame = blinking;
  EXPECT_TRUE(ForegroundFits(state, blinking, eyes)) << "stored with the same lids";
  EXPECT_FALSE(ForegroundFits(state, Pose(), eyes)) << "stored with other lids";

  state.region = Int4{0, eyes.w, kW, kH};
  // The stored frame still has half shut lids, so the open pose fits only because the box keeps
  // clear of the eyes. Its top also lies exactly on the top of the region, which is still inside.
  EXPECT_TRUE(ForegroundFits(state, Pose(), belowEyes));
  EXPECT_FALSE(ForegroundFits(state, Pose(), reachingEyes)) << "outside the region";
  state.disabled = true;
  EXPECT_FALSE(ForegroundFits(state, Pose(), belowEyes));
  // Put back so that the next check depends on foregroundValid alone.
  state.disabled = false;
  state.foregroundValid = false;
  EXPECT_FALSE(ForegroundFits(state, Pose(), belowEyes));
}

// Tail-only frames with the lids moved since the foreground composite where it fits; while they
// move or stay shut they neither arm nor render a foreground.
TEST(TailComposite, WhileBlinkingCompositesWhereTheForegroundFitsWithoutArming) {
  TailCompositeState state;
  state.foregroundValid = true;
  state.storedFrame = Pose();
  state.region = Int4{0, 0, kW, kH};
  Frame shut = Pose();
  shut.clockInput.z = 1;
  const Int4 eyes = EyesBox(shut);
  // The lids differ from the stored ones, but this box starts just under the eyes, so the
  // composite goes on during the blink.
  EXPECT_EQ(DecideTailComposite(state, shut, Int4{eyes.x, eyes.w, eyes.z, kH}), TailCompositeStep::kComposite);
  EXPECT_EQ(DecideTailComposite(state, shut, eyes), TailCompositeStep::kPartialScene);
  // Asked twice on purpose: with open lids the second miss would return kRenderForeground, so the
  // repeated answer shows that the first call did not arm.
  EXPECT_EQ(DecideTailComposite(state, shut, eyes), TailCompositeStep::kPartialScene);
  EXPECT_FALSE(state.armed);
}

TEST(PlanFrame, TheCompositeIsTriedForTailFramesAndForTightBoxes) {
  ChangeBoxes tight;
  tight.Add(Int4{150, 100, 200, 140});
  const Frame f = Pose();
  // Tail frames set tryTailComposite and frames with tight boxes set compositeFitting. A head
  // frame without boxes sets neither, although it is partial too.
  FramePlan plan = PlanFrame(f, kW, kH, kRenderAndPresent, kChangeTailOnly, false, Steady());
  EXPECT_TRUE(plan.tryTailComposite);
  EXPECT_FALSE(plan.compositeFitting);
  // The box list is what makes this kChangeAll frame partial; without it the whole window would be
  // redrawn.
  plan = PlanFrame(f, kW, kH, kRenderAndPresent, kChangeAll, false, Steady(), tight);
  EXPECT_TRUE(plan.partial);
  EXPECT_FALSE(plan.tryTailComposite);
  EXPECT_TRUE(plan.compositeFitting);
  plan = PlanFrame(f, kW, kH, kRenderAndPresent, kChangeHead, false, Steady());
  EXPECT_FALSE(plan.tryTailComposite || plan.compositeFitting);
  // The last present type matches, so both plans below stay partial. The missing composite is then
  // due to kRenderWithoutComposite and not to a full redraw.
  const RenderState benchmark = Steady(kRenderWithoutComposite);
  plan = PlanFrame(f, kW, kH, kRenderWithoutComposite, kChangeTailOnly, false, benchmark);
  EXPECT_TRUE(plan.partial);
  EXPECT_FALSE(plan.tryTailComposite);
  plan = PlanFrame(f, kW, kH, kRenderWithoutComposite, kChangeAll, false, benchmark, tight);
  EXPECT_TRUE(plan.partial);
  EXPECT_FALSE(plan.compositeFitting);
}

TEST(ForegroundRegion, ReachesAtLeastFromTwoFifthsAcrossAndAQuarterDown) {
  // 336 * 2 / 5 is 134 and 250 / 4 is 62, both rounded down. They lie left of and above the box's
  // corner at 200, 100, so they set the start of the region.
  EXPECT_EQ(ForegroundRegion(336, 250, Int4{200, 100, 300, 240}), (Int4{134, 62, 336, 250}));
  // Here the box starts at 20, 10, before 134, 62, and its own corner wins. The far corner is the
  // window's in both cases, not the box's 300, 240.
  EXPECT_EQ(ForegroundRegion(336, 250, Int4{20, 10, 300, 240}), (Int4{20, 10, 336, 250}));
}

TEST(HitKindFromRecord, Table) {
  struct Case {
    Float4 record;
    int kind;
  };
  // A first value above 0.5 gives 1 and a second above 0.5 gives 2, which wins when both are, as
  // with 0.6 and 0.6. Exactly 0.5 is no hit, and the third value at 0.7 cancels a hit that would
  // have given 1.
  const Case cases[] = {
      {{0.6f, 0.6f, 0, 0}, 2}, {{0.9f, 0.2f, 0, 0}, 1}, {{0.2f, 0.9f, 0, 0}, 2},
      {{0.9f, 0.2f, 0.7f, 0}, 0}, {{0.5f, 0.5f, 0, 0}, 0}, {{0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitKindFromRecord(c.record), c.kind) << c.record.x << "," << c.record.y << "," << c.record.z;
}

// The build without the live mouse only when the frame is drawn exactly as the mouse was baked;
// anything uncertain keeps the shader's own check.
TEST(SceneBuildFor, LeavesTheLiveMouseOutOnlyWhenTheBakeCertainlyMatches) {
  Frame baked = Pose();
  // An offset other than zero lets the table show that the comparison is exact: one float step
  // from -24 towards 0 already keeps the live mouse.
  baked.feedback[kSlotMousePosition] = Float4{-24, 9, 0, 0};
  const BakedMouse bake = BakedMouseOf(baked);
  struct Case {
    const char* name;
    std::function<void(Frame&)> change;
    bool layered;
    bool bakeKnown;
    SceneBuild build;
  };
  // Offset and scale must equal the baked ones, and neither button may be above zero. A button
  // value that is not a number counts as uncertain and keeps the live mouse, while -1 counts as
  // released. Changes to paws or lids do not matter, since they do not alter how the mouse is
  // drawn.
  const Case cases[] = {
      {"as baked", [](Frame&) {}, true, true, kSceneLayeredBakedMouse},
      {"without layers", [](Frame&) {}, false, true, kSceneGeneral},
      {"nothing baked yet", [](Frame&) {}, true, false, kSceneLayered},
      {"offset one step off", [](Frame& f) { f.feedback[kSlotMousePosition].x = std::nextafter(-24.0f, 0.0f); },
       true, true, kSceneLayered},
      {"other axis off", [](Frame& f) { f.feedback[kSlotMousePosition].y = 9.5f; }, true, true, kSceneLayered},
      {"other scale", [](Frame& f) { f.nativeCamera.x *= 1.01f; }, true, true, kSceneLayered},
      {"left button down", [](Frame& f) { f.feedback[kSlotMouseButtons].x = 0.01f; }, true, true, kSceneLayered},
      {"right button down", [](Frame& f) { f.feedback[kSlotMouseButtons].y = 1; }, true, true, kSceneLayered},
      {"button not a number", [](Frame& f) { f.feedback[kSlotMouseButtons].x = std::nanf(""); }, true, true,
       kSceneLayered},
      {"buttons below zero", [](Frame& f) { f.feedback[kSlotMouseButtons] = Float4{-1, -1, 0, 0}; }, true, true,
       kSceneLayeredBakedMouse},
      {"the rest of the frame changed", [](Frame& f) { f.handData[0].x += 40; f.clockInput.z = 1; }, true, true,
       kSceneLayeredBakedMouse},
  };
  for (const Case& c : cases) {
    Frame frame = baked;
    c.change(frame);
    // A default BakedMouse stands for nothing baked yet and must not pass for a match.
    EXPECT_EQ(SceneBuildFor(frame, c.layered, c.bakeKnown ? bake : BakedMouse{}), c.build) << c.name;
  }
}

}  // namespace

// A box's build leaves an element out only when that element's reach misses the box.
TEST(ElementsReaching, FollowTheReachOfEachElement) {
  Frame pose = Pose();
  // With a value of 8 the tail is drawn. One row sets -1 instead, and then not even the tail's own
  // rectangle is reached by it.
  pose.nativeTailMeta.x = 8;
  pose.nativeTailBounds = Float4{1000, 500, 1130, 700};
  pose.nativeTailDirty = pose.nativeTailBounds;
  StageLayout layout;
  FitStage(pose, kW, kH, layout);
  const LayoutRect& m = layout.rects[kRectRestingMouse];
  // ElementsReaching takes the mouse layer as x, y, width and height, but boxes as left, top,
  // right and bottom. Both are Int4, so the compiler will not notice if the two forms are swapped.
  const Int4 mouseLayer{m.x, m.y, m.width, m.height};
  const Int4 mouseBox{m.x, m.y, m.x + m.width, m.y + m.height};
  constexpr ElementMask kHead = ElementBit(kElementHead), kRuff = ElementBit(kElementRuff),
                        kTail = ElementBit(kElementTail), kMouse = ElementBit(kElementMouse),
                        kPaws = ElementBit(kElementPaws), kKeyboard = ElementBit(kElementKeyboard);
  // In a normal pose no element reaches these 4 by 4 pixels. With a value that is not finite the
  // reach cannot be known, so the elements depending on it must count as reaching even this
  // corner.
  const auto corner = [](const Frame&) { return Int4{0, 0, 4, 4}; };
  struct Case {
    const char* name;
    std::function<void(Frame&)> change;
    std::function<Int4(const Frame&)> box;
    // An element in neither mask is left open for that row, since a reach may be wider than what
    // is really drawn.
    ElementMask present, absent;  // elements that must and must not reach the box
  };
  const Case cases[] = {
      {"eyes with long hair", [](Frame&) {}, EyesBox, kHead | kRuff, kTail | kKeyboard | kMouse | kPaws},
      {"eyes with short hair", [](Frame& f) { f.nativeShape[4].y = 0; }, EyesBox, kHead,
       kRuff | kTail | kKeyboard | kMouse | kPaws},
      {"tail", [](Frame&) {}, TailRect, kTail, kHead | kMouse},
      {"tail not drawn", [](Frame& f) { f.nativeTailMeta.x = -1; }, TailRect, 0, kTail | kHead},
      {"corner of the window", [](Frame&) {}, corner, 0, kAllElements},
      {"whole window", [](Frame&) {}, [](const Frame&) { return Int4{0, 0, kW, kH}; }, kAllElements, 0},
      {"a value not a number", [](Frame& f) { f.keyFocus.x = std::nanf(""); }, corner, kAllElements & ~kMouse, 0},
      {"an infinite offset", [](Frame& f) { f.feedback[kSlotMousePosition].x = INFINITY; }, corner, kMouse, 0},
      {"resting mouse", [](Frame&) {}, [&](const Frame&) { return mouseBox; }, kMouse, kHead},
      {"mouse moved away from its rest", [](Frame& f) { f.feedback[kSlotMousePosition] = Float4{0, -300, 0, 0}; },
       [&](const Frame&) { return Int4{mouseBox.x, mouseBox.w - 2, mouseBox.z, mouseBox.w}; }, 0, kMouse},
      {"paw lifted high above its rest", [](Frame& f) { f.handData[0] = Float4{900, 500, 0, 1}; },
       [](const Frame& f) {
         // The paw's stage position is turned into pixels to get a 2 by 2 box right on it. A reach
         // taken only from the paw's resting place would miss this box.
         const Point2 at = StageToPixel(f, Point2{900, 500});
         const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
         return Int4{x, y, x + 2, y + 2};
       },
       kPaws, 0},
  };
  for (const Case& c : cases) {
    Frame frame = pose;
    c.change(frame);
    const ElementMask reaching = ElementsReaching(frame, mouseLayer, c.box(frame));
    // An element missing here would be left out of the build and leave a gap in the picture.
    EXPECT_EQ(reaching & c.present, c.present) << c.name;
    // The other direction protects the saving: a reach that covered everything would pass the
    // check above, but no element could ever be left out.
    EXPECT_EQ(reaching & c.absent, 0u) << c.name;
  }
}

TEST(SceneBuildForBox, TakesTheBuildWithFewestElementsThatHasAllThatReach) {
  // The smaller layered builds still contain these three, so a box they reach can take the head or
  // the headless build.
  constexpr ElementMask kLayers =
      ElementBit(kElementGroundShadow) | ElementBit(kElementBody) | ElementBit(kElementHindLegs);
  constexpr ElementMask kHead = ElementBit(kElementHead), kRuff = ElementBit(kElementRuff),
                        kTail = ElementBit(kElementTail);
  struct Case {
    SceneBuild frameBuild;
    ElementMask reaching;
    SceneBuild build;
  };
  // Nothing reaching at all still takes the head build. Tail and head together fit neither smaller
  // build, so the frame's own build stays. Frames with the live mouse or without layers keep their
  // build whatever reaches the box.
  const Case cases[] = {
      {kSceneLayeredBakedMouse, 0, kSceneHeadOnly},
      {kSceneLayeredBakedMouse, kLayers | kHead, kSceneHeadOnly},
      {kSceneLayeredBakedMouse, kLayers | kHead | kRuff, kSceneHeadOnly},
      {kSceneLayeredBakedMouse, kLayers | kTail, kSceneWithoutHead},
      {kSceneLayeredBakedMouse, kAllElements & ~kHead, kSceneWithoutHead},
      {kSceneLayeredBakedMouse, kTail | kHead, kSceneLayeredBakedMouse},
      {kSceneLayeredBakedMouse, kAllElements, kSceneLayeredBakedMouse},
      {kSceneLayered, kHead, kSceneLayered},
      {kSceneGeneral, 0, kSceneGeneral},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SceneBuildForBox(c.frameBuild, c.reaching), c.build) << c.frameBuild << " " << c.reaching;
    // Holds for every row apart from the expected build: an element that reaches the box must be
    // in the chosen build.
    EXPECT_EQ(c.reaching & ~ElementsOf(c.build), 0u) << c.frameBuild << " " << c.reaching;
  }
}

// A rectangle of a frame without layers takes the first region build (the cheapest) that has every
// element reaching it; only those builds leave out the ground shadow, body or hind legs.
TEST(SceneBuildForRegion, TakesTheFirstRegionBuildWithAllItsElements) {
  const auto bits = [](std::initializer_list<SceneElement> elements) {
    ElementMask mask = 0;
    for (SceneElement element : elements) mask |= ElementBit(element);
    return mask;
  };
  // Paws alone are in both the desk and the upper build, and the desk build wins because it comes
  // first. Adding the body and the head leaves the upper build. No region build has both hind legs
  // and keyboard, so that pair falls back to the general one.
  const std::pair<ElementMask, SceneBuild> cases[] = {
      {bits({kElementHead}), kSceneRegionHead},
      {bits({kElementRuff, kElementHead}), kSceneRegionHead},
      {bits({kElementKeyboard, kElementMouse, kElementPaws}), kSceneRegionDesk},
      {bits({kElementPaws}), kSceneRegionDesk},
      {bits({kElementBody, kElementPaws, kElementHead}), kSceneRegionUpper},
      {bits({kElementGroundShadow, kElementTail, kElementBody, kElementHindLegs}), kSceneRegionLegs},
      {bits({kElementHindLegs, kElementKeyboard}), kSceneGeneral},
      {bits({kElementBody, kElementMouse}), kSceneGeneral},
      {kAllElements, kSceneGeneral},
  };
  for (const auto& [elements, build] : cases) EXPECT_EQ(SceneBuildForRegion(elements), build) << elements;
  for (const SceneBuild build : kSceneRegionBuilds) {
    // The element mask and the shader defines describe the same build in two places. If they
    // disagreed, a build could be chosen for an element that its shader leaves out.
    const std::string defines = SceneBuildDefines(build);
    // Region builds serve frames without layers, so their shader must not be told that the layers
    // are valid.
    EXPECT_EQ(defines.find("PURRKEY_LAYERS_VALID"), std::string::npos) << build;
    EXPECT_EQ(defines.find("PURRKEY_NO_BODY") != std::string::npos, (ElementsOf(build) & bits({kElementBody})) == 0)
        << build;
  }
  for (const SceneBuild build : {kSceneLayeredBakedMouse, kSceneHeadOnly, kSceneWithoutHead})
    for (const char* layer : {"GROUND_SHADOW", "BODY", "HIND_LEGS"})
      EXPECT_EQ(SceneBuildDefines(build).find(std::string("PURRKEY_NO_") + layer), std::string::npos) << build;
}

// The parts of a box cover it exactly, each with a build that has every element reaching it.
TEST(PartsForBuilds, TileTheBoxWithBuildsThatHaveWhatReachesEachPart) {
  Frame pose = Pose();
  pose.nativeTailMeta.x = 8;
  pose.nativeTailBounds = Float4{1000, 500, 1130, 700};
  StageLayout layout;
  FitStage(pose, kW, kH, layout);
  const LayoutRect& m = layout.rects[kRectRestingMouse];
  const Int4 mouseLayer{m.x, m.y, m.width, m.height};
  Frame typing = pose;
  typing.handData[0] = Float4{900, 860, 0, 1};  // a paw over the keys, the head turned to it
  typing.keyFocus = Float4{900, 860, 1, 0};
  struct Case {
    const char* name;
    // Held by reference, so pose and typing must outlive the table.
    const Frame& frame;
    Int4 box;
    SceneBuild build;
    int parts;
  };
  // The eyes need a single build. In the typing pose the whole window is split into three parts so
  // that smaller builds can be used. With the live mouse there is no smaller build to gain, so the
  // box stays in one piece.
  const Case cases[] = {
      {"eyes", pose, EyesBox(pose), kSceneLayeredBakedMouse, 1},
      {"head and paw band", typing, Int4{0, 0, kW, kH}, kSceneLayeredBakedMouse, 3},
      {"live mouse", typing, Int4{0, 0, kW, kH}, kSceneLayered, 1},
  };
  for (const Case& c : cases) {
    const BuildParts split = PartsForBuilds(c.frame, mouseLayer, c.build, c.box);
    EXPECT_EQ(split.count, c.parts) << c.name;
    // Exact cover is shown in three steps: each part is non-empty and inside the box, no two parts
    // overlap, and their areas add up to the area of the box.
    long long covered = 0;
    for (int i = 0; i < split.count; ++i) {
      const Int4& r = split.parts[i].rect;
      EXPECT_TRUE(r.x >= c.box.x && r.y >= c.box.y && r.z <= c.box.z && r.w <= c.box.w && r.x < r.z && r.y < r.w)
          << c.name << " part " << i;
      covered += static_cast<long long>(r.z - r.x) * (r.w - r.y);
      // Comparing with earlier parts only tests each pair once. Parts may share an edge, since
      // right and bottom are exclusive.
      for (int j = 0; j < i; ++j) {
        const Int4& o = split.parts[j].rect;
        EXPECT_FALSE(r.x < o.z && o.x < r.z && r.y < o.w && o.y < r.w) << c.name << " parts " << j << " and " << i;
      }
      // The reach is worked out again for the part's own rectangle, because a part may lack an
      // element that reaches the box elsewhere.
      const ElementMask reaching = ElementsReaching(c.frame, mouseLayer, r);
      EXPECT_EQ(reaching & ~ElementsOf(split.parts[i].build), 0u) << c.name << " part " << i;
      // Only the layered build with the baked mouse is split into smaller builds here; otherwise
      // the part keeps the build it was given.
      if (c.build != kSceneLayeredBakedMouse) EXPECT_EQ(split.parts[i].build, c.build) << c.name;
    }
    EXPECT_EQ(covered, static_cast<long long>(c.box.z - c.box.x) * (c.box.w - c.box.y)) << c.name;
  }
}
