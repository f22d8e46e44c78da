/*
 * Drives UpdateFrame with scripted pointer input and a renderer that records its calls, then
 * checks both the calls and the resulting state. One update may lay out the stage, may run a hit
 * test for a press or click, and then renders from the previous and current blocks. State carries
 * over between updates: the stage size, the hit kept from a press until its click, the start of a
 * head pet and the settle deadline. Most tests are therefore short sequences in which the order
 * and the times matter.
 */
#include "pet/behaviour/frame_update.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "pet/behaviour/tail_recording.h"
#include "pet/render/logic/stage_layout.h"

namespace {

// A tail that holds still along a short line, so the tail never asks for frames of its own.
TailRecording StillTail() {
  TailRecord record;
  // The knot coordinates are stored times 16 in 16 bits, so 900 + 10 * k has to stay below 2048
  // for each knot.
  for (int k = 0; k < kTailKnotCount; ++k) record.knots[k] = {std::int16_t((900 + 10 * k) * 16), 600 * 16, 4096, 0};
  record.drawnLength = 8 * 2048;
  // The second record repeats the first at the end of the loop, so interpolating between them
  // gives the same tail at any time.
  TailRecord last = record;
  last.time = kTailLoopFrames;
  return {record, last};
}

// Records what the frame update asks of the renderer; answers hit tests with `hitAnswers` in turn.
class RecordingRenderer : public FrameRenderer {
 public:
  struct LayoutCall {
    StageLayout layout;
    bool defaultShapeVariant;
  };
  struct RenderCall {
    Frame previous, current;
    bool forceFull, present;
  };

  // Runs the real FitStage, because it fills in frame members as well as the layout that the tests
  // inspect.
  HRESULT LayOutStage(Frame& frame, int width, int height, bool defaultShapeVariant) override {
    StageLayout layout;
    FitStage(frame, width, height, layout);
    layouts.push_back({layout, defaultShapeVariant});
    return S_OK;
  }
  HRESULT RenderHitTest(const Frame& frame, HitTestResult& result) override {
    // Recorded before the failure check, so a failing hit test still counts as a call.
    hitTests.push_back(frame);
    if (Failed(hitTestResult)) return hitTestResult;
    // Answers are used in call order. Once they run out, result keeps whatever the caller put in
    // it and the call still succeeds.
    if (hitTests.size() <= hitAnswers.size()) result = hitAnswers[hitTests.size() - 1];
    return S_OK;
  }
  HRESULT RenderFrame(const Frame& previous, const Frame& current, bool forceFull, bool present) override {
    // The blocks are copied, since the update goes on changing its own after the call.
    renders.push_back({previous, current, forceFull, present});
    return renderResult;
  }

  std::vector<LayoutCall> layouts;
  std::vector<Frame> hitTests;
  std::vector<RenderCall> renders;
  std::vector<HitTestResult> hitAnswers;
  HRESULT hitTestResult = S_OK;
  HRESULT renderResult = S_OK;
};

// Desktop and window positions are separate fractions with 1 as the far edge. Window positions may
// lie outside 0 to 1, and -1 in the tests stands for a position that is not available.
FrameInput PointerAt(float desktopX, float desktopY, float windowX, float windowY) {
  FrameInput input;
  input.desktopX = desktopX;
  input.desktopY = desktopY;
  input.windowX = windowX;
  input.windowY = windowY;
  return input;
}

// The press has its own position beside the pointer's, and both are set to the same point here.
FrameInput PressAt(float x, float y) {
  FrameInput input = PointerAt(0.5f, 0.5f, x, y);
  input.pressX = x;
  input.pressY = y;
  input.pressFlag = 1;
  input.buttons = 0b101;
  return input;
}

// A click alone, without the press flag: the press belongs to an earlier frame unless a test sets
// both flags.
FrameInput ClickAt(float x, float y) {
  FrameInput input = PointerAt(0.5f, 0.5f, x, y);
  input.pressX = x;
  input.pressY = y;
  input.clickFlag = 1;
  return input;
}

// The z of the anchor decides whether the head was hit, and it has to be above 0.5. The poses hold
// distinct numbers so that a test can tell which hit test they came from.
HitTestResult HeadHit(float anchorZ) {
  HitTestResult hit;
  hit.hitClass = 0;
  hit.anchor = {0.1f, 0.2f, anchorZ, 0.9f};
  hit.bodyPose = {1, 2, 3, 4};
  hit.facePose = {5, 6, 7, 8};
  return hit;
}

class FrameUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    // Installed before the first update, so that no frame is drawn because of a moving tail.
    UseTailRecording(StillTail());
    ResetFrame(state_, DefaultShape());
  }

  void Update(double now, const FrameInput& input = FrameInput{}, int width = 504, int height = 374) {
    // The step is the time since the last update that returned normally. The first update of a
    // test starts from 0, so Update(1.0) passes a step of 1 s.
    UpdateFrame(state_, renderer_, width, height, now, now - lastNow_, input, true);
    lastNow_ = now;
  }

  PetFrameState state_;
  RecordingRenderer renderer_;
  double lastNow_ = 0;
};

TEST_F(FrameUpdateTest, StageLayoutRunsOnTheFirstFrameAndOnSizeChangesOnly) {
  // A change of height alone, 250 to 251, is enough for a new layout, and forgetting the size
  // forces one even though it stays 336x251.
  const struct {
    int width, height;
    bool forgetFirst;
    bool expectLayout;
  } frames[] = {{504, 374, false, true},  {504, 374, false, false}, {336, 250, false, true},
                {336, 250, false, false}, {336, 251, false, true},  {336, 251, true, true}};
  double now = 1;
  for (const auto& f : frames) {
    if (f.forgetFirst) ForgetStageSize(state_);
    const std::size_t before = renderer_.layouts.size();
    Update(now += 0.016, FrameInput{}, f.width, f.height);
    EXPECT_EQ(renderer_.layouts.size() - before, f.expectLayout ? 1u : 0u) << f.width << "x" << f.height;
    EXPECT_EQ(state_.current.resolution.x, float(f.width));
  }
  EXPECT_EQ(renderer_.layouts.back().layout.layered, 1);
}

TEST_F(FrameUpdateTest, DefaultShapeVariantNeedsTheDefaultShapeAndTheNormalCamera) {
  Shape longBody = DefaultShape();
  longBody[3] = 1200;
  const struct {
    Shape shape;
    int cameraMode;
    bool expected;
  } cases[] = {{DefaultShape(), 0, true}, {longBody, 0, false}, {DefaultShape(), 1, false}, {DefaultShape(), 2, false}};
  for (const auto& c : cases) {
    // The reset makes the next update lay the stage out again, so back() belongs to this case and
    // not to the one before.
    ResetFrame(state_, c.shape);
    SetCameraMode(state_, c.cameraMode);
    Update(1);
    ASSERT_FALSE(renderer_.layouts.empty());
    EXPECT_EQ(renderer_.layouts.back().defaultShapeVariant, c.expected) << c.cameraMode;
    // Layering depends on the camera alone: the changed shape loses the default variant but is
    // still layered.
    EXPECT_EQ(renderer_.layouts.back().layout.layered, c.cameraMode == 0 ? 1 : 0);
  }
}

TEST_F(FrameUpdateTest, ResetSizeChangePressAndSettleDrawInFull) {
  const FrameInput still = PointerAt(0.3f, 0.3f, 2.0f, 2.0f);
  const FrameInput moved = PointerAt(0.4f, 0.3f, 2.5f, 2.0f);
  // Takes over the desktop position of the frames before it, so that the pointer does not move
  // across the desktop together with the press.
  const FrameInput press = [&] {
    FrameInput input = PressAt(1.5f, 0.5f);  // outside the window: no hit test, still a press frame
    input.desktopX = still.desktopX;
    input.desktopY = still.desktopY;
    return input;
  }();
  // The settle draw comes once, roughly 0.3 s after the last change. The pointer moves at 1.432,
  // so 1.700 is 0.268 s later and still too early, while 1.760 is 0.328 s later and draws in full.
  // The frame at 1.800 shows that it does not repeat.
  const struct {
    const char* what;
    double now;
    FrameInput input;
    int width;
    bool expectFull;
  } frames[] = {
      {"reset frame", 1.000, still, 504, true},   {"nothing new", 1.016, still, 504, false},
      {"settle after the reset frame", 1.330, still, 504, true},
      {"size change", 1.400, still, 600, true},   {"press", 1.416, press, 600, true},
      {"pointer moves", 1.432, moved, 600, false}, {"pointer at rest", 1.700, moved, 600, false},
      {"settle deadline", 1.760, moved, 600, true}, {"after the deadline", 1.800, moved, 600, false},
  };
  for (const auto& f : frames) {
    Update(f.now, f.input, f.width, 374);
    ASSERT_FALSE(renderer_.renders.empty());
    EXPECT_EQ(renderer_.renders.back().forceFull, f.expectFull) << f.what;
    EXPECT_TRUE(renderer_.renders.back().present);
  }
}

TEST_F(FrameUpdateTest, RenderGetsThePreviousAndTheCurrentBlock) {
  Update(1.0);
  Update(1.5);
  const auto& call = renderer_.renders.back();
  EXPECT_EQ(call.previous.clockInput.x, 1.0f);
  EXPECT_EQ(call.current.clockInput.x, 1.5f);
  // The clock block holds the time in x and the step in y, here 1.5 - 1.0.
  EXPECT_FLOAT_EQ(call.current.clockInput.y, 0.5f);
  EXPECT_EQ(call.current.clockInput.w, 1.0f);
}

TEST_F(FrameUpdateTest, HitTestRunsOnPressesInsideTheWindowOnly) {
  // The window's edges count as inside, so (1.0, 0.0) is tested and 1.01 is not. A running
  // reaction suppresses the test even for a press in the middle.
  const struct {
    const char* what;
    FrameInput input;
    bool reactionRuns;
    bool expectHitTest;
  } cases[] = {
      {"no press", PointerAt(0.5f, 0.5f, 0.5f, 0.5f), false, false},
      {"press inside", PressAt(0.5f, 0.5f), false, true},
      {"press on the corner", PressAt(1.0f, 0.0f), false, true},
      {"press right of the window", PressAt(1.01f, 0.5f), false, false},
      {"press below the window", PressAt(0.5f, -0.01f), false, false},
      {"press during a reaction", PressAt(0.5f, 0.5f), true, false},
  };
  for (const auto& c : cases) {
    PetFrameState state;
    RecordingRenderer renderer;
    ResetFrame(state, DefaultShape());
    // A quiet first frame uses up the reset, so the second update takes the ordinary path.
    UpdateFrame(state, renderer, 504, 374, 1.0, 0.0, FrameInput{}, true);
    // Written straight into the current block, which the next update reads as the state on screen.
    if (c.reactionRuns) state.current.feedback[kSlotReaction].x = 0.1f;
    UpdateFrame(state, renderer, 504, 374, 1.016, 0.016, c.input, true);
    EXPECT_EQ(renderer.hitTests.size(), c.expectHitTest ? 1u : 0u) << c.what;
    // The press flag reaches the block even when no hit test runs, so these two must not be tied
    // together.
    EXPECT_EQ(state.current.pickInput.z, c.input.pressFlag ? 1.0f : 0.0f) << c.what;
  }
}

TEST_F(FrameUpdateTest, PressTestsTheBlockTheUserSawWithThisFramesPick) {
  Update(1.0);
  Update(1.016, PressAt(0.25f, 0.75f));
  ASSERT_EQ(renderer_.hitTests.size(), 1u);
  const Frame& tested = renderer_.hitTests[0];
  // The user aimed at the picture of the frame at 1.0, so that block is tested, with just the pick
  // replaced by the one from 1.016.
  EXPECT_EQ(tested.clockInput.x, 1.0f);  // the previous frame
  EXPECT_EQ(tested.pickInput, (Float4{0.25f, 0.75f, 1, 0}));
}

TEST_F(FrameUpdateTest, PressOnTheResetFrameTestsTheCurrentBlockWithItsOutputs) {
  // After a reset there is no earlier picture to test, so the current block is used. It must then
  // be complete, which means that size, eye target and tail have to be computed before the hit
  // test.
  Update(2.0, PressAt(0.25f, 0.75f));
  ASSERT_EQ(renderer_.hitTests.size(), 1u);
  const Frame& tested = renderer_.hitTests[0];
  EXPECT_EQ(tested.clockInput.x, 2.0f);
  EXPECT_EQ(tested.pickInput, (Float4{0.25f, 0.75f, 1, 0}));
  EXPECT_EQ(tested.resolution.x, 504.0f);
  EXPECT_EQ(tested.eyeCursor.x, 0.25f);        // derived outputs computed
  EXPECT_NE(tested.nativeTailKnots[0], Float4{});  // tail run before the test
}

TEST_F(FrameUpdateTest, MissedPressClearsTheKeptVectors) {
  // Just the first press gets a head hit. The second lies left of the window and runs no test, yet
  // it has to drop the kept hit, or the click would start a head pet from the older press.
  renderer_.hitAnswers = {HeadHit(0.9f)};
  Update(1.0);
  Update(1.016, PressAt(0.5f, 0.5f));
  Update(1.032, PressAt(-0.2f, 0.5f));
  Update(1.048, ClickAt(-0.2f, 0.5f));
  // -1 means that no head pet has started. Start times are clock values from 0 upwards.
  EXPECT_EQ(state_.petStart, -1);
  EXPECT_EQ(MotionState(state_.current), 0);
}

TEST_F(FrameUpdateTest, ClickStartsAHeadPetOnlyWhenThePressHitTheHead) {
  const struct {
    const char* what;
    // The limit is exclusive: 0.7 starts a pet and 0.5 does not.
    float anchorZ;
    bool clickInPressFrame;
    bool expectPet;
    // A click in a later frame runs a second test to refresh the poses. A click in the press frame
    // uses the answer it already has, and a press that missed the head needs no second test.
    std::size_t expectHitTests;
  } cases[] = {
      {"head, click later", 0.7f, false, true, 2},
      {"head, click with the press", 0.7f, true, true, 1},
      {"anchor z at 0.5", 0.5f, false, false, 1},
      {"body", 0.2f, false, false, 1},
  };
  for (const auto& c : cases) {
    PetFrameState state;
    RecordingRenderer renderer;
    // Its z of 0.1 would not count as a head hit, so the later click shows that the press alone
    // decides and that the second test supplies the poses.
    HitTestResult refreshed = HeadHit(0.1f);
    refreshed.bodyPose = {9, 9, 9, 9};
    refreshed.facePose = {8, 8, 8, 8};
    renderer.hitAnswers = {HeadHit(c.anchorZ), refreshed};
    ResetFrame(state, DefaultShape());
    UpdateFrame(state, renderer, 504, 374, 1.0, 0.0, FrameInput{}, true);
    FrameInput press = PressAt(0.5f, 0.6f);
    press.clickFlag = c.clickInPressFrame ? 1 : 0;
    UpdateFrame(state, renderer, 504, 374, 1.016, 0.016, press, true);
    if (!c.clickInPressFrame) UpdateFrame(state, renderer, 504, 374, 1.032, 0.016, ClickAt(0.5f, 0.6f), true);

    SCOPED_TRACE(c.what);
    EXPECT_EQ(renderer.hitTests.size(), c.expectHitTests);
    EXPECT_EQ(state.petStart >= 0, c.expectPet);
    EXPECT_EQ(MotionState(state.current), c.expectPet ? 1 : 0);
    if (!c.expectPet) continue;
    EXPECT_EQ(state.current.petAnchor.x, 0.1f);
    EXPECT_EQ(state.current.petAnchor.y, 0.2f);
    const Float4 expectedBody = c.clickInPressFrame ? HeadHit(0).bodyPose : refreshed.bodyPose;
    const Float4 expectedFace = c.clickInPressFrame ? HeadHit(0).facePose : refreshed.facePose;
    EXPECT_EQ(state.current.petBodyPose, expectedBody);
    EXPECT_EQ(state.current.petFacePose, expectedFace);
    if (!c.clickInPressFrame) {
      // The second test uses the click position with z at 0, because no press happens in that
      // frame.
      EXPECT_EQ(renderer.hitTests[1].pickInput, (Float4{0.5f, 0.6f, 0, 0}));
    }
    // Starting a pet uses up the kept hit, so a further click without a new press finds nothing to
    // start from.
    EXPECT_EQ(state.keptHit.anchor, Float4{});
  }
}

TEST_F(FrameUpdateTest, ClickDuringAHeadPetOrAfterAReactionStartsNothing) {
  renderer_.hitAnswers = {HeadHit(0.7f), HeadHit(0.7f), HeadHit(0.7f), HeadHit(0.7f)};
  Update(1.0);
  Update(1.016, PressAt(0.5f, 0.6f));
  Update(1.032, ClickAt(0.5f, 0.6f));
  // The start is the time of the click frame, not of the press at 1.016.
  ASSERT_EQ(state_.petStart, 1.032);
  Update(1.048, PressAt(0.5f, 0.6f));
  Update(1.064, ClickAt(0.5f, 0.6f));
  EXPECT_EQ(state_.petStart, 1.032);  // still the first pet

  ResetFrame(state_, DefaultShape());
  Update(2.0);
  Update(2.016, PressAt(0.5f, 0.6f));
  // The reaction begins between press and click. The press had hit the head, but the click must
  // not start a pet on top of the reaction.
  state_.current.feedback[kSlotReaction].x = 0.05f;
  Update(2.032, ClickAt(0.5f, 0.6f));
  EXPECT_EQ(state_.petStart, -1);
}

TEST_F(FrameUpdateTest, PointerMembers) {
  // mouseInput scales the desktop position to the stage, so 1.0 and 0.25 give 504 and 374 * 0.25 =
  // 93.5. desktopGaze holds the window position unscaled. If one desktop coordinate is missing,
  // both mouse values become -1.
  const struct {
    const char* what;
    FrameInput input;
    Float4 mouseInput;
    Float4 desktopGaze;
  } cases[] = {
      {"right edge of the screen, right of the window", PointerAt(1.0f, 0.25f, 1.75f, 0.5f),
       {504, 93.5f, -1, -1}, {1.75f, 0.5f, 1, 0}},
      {"left of the window", PointerAt(0.0f, 1.0f, -0.5f, 0.2f), {0, 374, -1, -1}, {-0.5f, 0.2f, 1, 0}},
      {"not available", PointerAt(-1, -1, -1, -1), {-1, -1, -1, -1}, {-1, -1, -1, 0}},
      {"only y missing", PointerAt(0.5f, -1, 0.5f, -1), {-1, -1, -1, -1}, {0.5f, -1, -1, 0}},
  };
  for (const auto& c : cases) {
    FrameInput input = c.input;
    input.idleness = 0.25f;
    Update(lastNow_ + 0.016, input);
    Float4 gaze = c.desktopGaze;
    // An idleness of 0.25 leaves 0.75. The -1 of an unavailable pointer is a marker and is not
    // scaled.
    if (gaze.z == 1) gaze.z = 0.75f;  // attention = 1 - idleness
    EXPECT_EQ(state_.current.mouseInput, c.mouseInput) << c.what;
    EXPECT_EQ(state_.current.desktopGaze, gaze) << c.what;
  }
}

TEST_F(FrameUpdateTest, ResetFrameClearsTheBlockButKeepsTheShape) {
  Shape shape = DefaultShape();
  shape[0] = 1200;
  renderer_.hitAnswers = {HeadHit(0.7f)};
  Update(1.0);
  Update(1.016, PressAt(0.5f, 0.5f));
  ResetFrame(state_, shape);
  EXPECT_EQ(state_.current.clockInput, Float4{});
  EXPECT_EQ(state_.current.feedback[kSlotGazeSpring], Float4{});
  // Shape values are thousandths, so 1200 becomes 1.2. The block is otherwise cleared, and the
  // shape is written back from the argument.
  EXPECT_EQ(state_.current.nativeShape[0].x, 1.2f);
  EXPECT_EQ(state_.keptHit.anchor, Float4{});
  EXPECT_TRUE(state_.reset);
  const std::size_t layouts = renderer_.layouts.size();
  Update(1.032);
  // The size did not change, so this layout comes from the reset, which lasts until the next
  // update has run.
  EXPECT_EQ(renderer_.layouts.size(), layouts + 1);
  EXPECT_FALSE(state_.reset);
}

TEST_F(FrameUpdateTest, ShapeAndCameraChangesLayTheStageOutAgain) {
  Shape bigHead = DefaultShape();
  bigHead[0] = 1250;
  Update(1.0);
  // Changes the shape without a reset, yet the stage must be laid out again, because the layout
  // was fitted to the old shape.
  ApplyShape(state_, bigHead);
  Update(1.016);
  ASSERT_EQ(renderer_.layouts.size(), 2u);
  EXPECT_FALSE(renderer_.layouts[1].defaultShapeVariant);
  EXPECT_EQ(state_.current.nativeShape[0].x, 1.25f);

  // Setting the mode it already has must not cost a layout. Of the four updates here, the one at
  // 1.032 adds none, which gives the total of three.
  SetCameraMode(state_, kCameraNormal);  // unchanged
  Update(1.032);
  SetCameraMode(state_, kCameraFace);
  Update(1.048);
  ASSERT_EQ(renderer_.layouts.size(), 3u);
  EXPECT_EQ(state_.current.nativeCamera.y, 792.0f);
}

TEST_F(FrameUpdateTest, RendererFailuresAreRaised) {
  // The recording renderer returns this code from RenderFrame, and UpdateFrame has to turn it into
  // an exception that carries the same code.
  renderer_.renderResult = E_OUTOFMEMORY;
  try {
    Update(1.0);
    FAIL() << "no error raised";
  } catch (const HResultError& e) {
    EXPECT_EQ(e.code(), E_OUTOFMEMORY);
  }
  // Rendering works again, so the second error can only come from the hit test that the press
  // triggers.
  renderer_.renderResult = S_OK;
  renderer_.hitTestResult = E_FAIL;
  try {
    Update(1.1, PressAt(0.5f, 0.5f));
    FAIL() << "no error raised";
  } catch (const HResultError& e) {
    EXPECT_EQ(e.code(), E_FAIL);
  }
}

// The result is one number, not a set of flags: 0 for rest, 1 for a head pet and 2 for a reaction.
// With both running, 0.2 and 0.3, it is 2, whichever weight is larger.
TEST(MotionState, ReactionOutranksHeadPet) {
  const struct {
    float reaction, headPetWeight;
    int expected;
  } cases[] = {{0, 0, 0}, {0, 0.3f, 1}, {0.2f, 0.3f, 2}, {0.2f, 0, 2}};
  for (const auto& c : cases) {
    Frame frame{};
    frame.feedback[kSlotReaction].x = c.reaction;
    frame.headPet.w = c.headPetWeight;
    EXPECT_EQ(MotionState(frame), c.expected);
  }
}

}  // namespace
