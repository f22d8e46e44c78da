/*
 * Drives InputState with key, mouse and window events and checks both the state it keeps and the
 * requests it makes of its host. FakeHost supplies the settings, cursor and key state, and records
 * the calls that come back. Events gather between frames, PollPointer packs them into a
 * FrameInput, and EndFrame then clears what belongs to a single frame. Tests that look at requests
 * often clear the record first, so that earlier events do not count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "pet/behaviour/input_state.h"
#include "pet/behaviour/key_codes.h"

namespace {

// The system and the frame loop as the input state sees them, with a record of what it asked.
struct FakeHost : InputHost {
  bool followKeyboard = true;
  bool keyInk = true;
  bool active = true;
  bool running = true;
  double now = 10;
  // Returned after the request has been recorded, so refused registrations appear in the list too.
  HRESULT registerResult = S_OK;
  std::vector<std::pair<RawDeviceChange, RawDeviceChange>> registrations;
  std::set<std::uint32_t> keysDown;
  std::optional<ScreenPoint> cursor = ScreenPoint{500, 300};
  // One more than 1920 by 1080, so the last pixel lies at exactly 1920, 1080 and maps to the far
  // edge of the desktop range.
  ScreenRect screen{0, 0, 1921, 1081};
  ScreenRect client{1000, 600, 200, 100};
  ScreenPoint origin{990, 590};
  std::vector<ScreenPoint> moves;
  int fits = 0;
  bool capture = false;
  std::vector<double> awakes;
  int dueNow = 0;
  int labelClears = 0;

  bool FollowKeyboard() const override { return followKeyboard; }
  bool KeyInkEnabled() const override { return keyInk; }
  bool PetActive() const override { return active; }
  bool LoopRunning() const override { return running; }
  double Now() const override { return now; }
  HRESULT RegisterRawInput(RawDeviceChange mouse, RawDeviceChange keyboard) override {
    registrations.push_back({mouse, keyboard});
    return registerResult;
  }
  bool IsKeyDown(std::uint32_t key) override { return keysDown.count(key) != 0; }
  std::optional<ScreenPoint> CursorPosition() override { return cursor; }
  ScreenRect VirtualScreen() override { return screen; }
  ScreenRect ClientArea() override { return client; }
  ScreenPoint WindowOrigin() override { return origin; }
  // Half of 9 in whole pixels is 4, so a move of 3 is still a click and a move of 4 starts a drag.
  std::int32_t DragDistance() override { return 9; }
  void MoveWindow(ScreenPoint to) override { moves.push_back(to); }
  void FitToMonitor() override { ++fits; }
  void SetCapture() override { capture = true; }
  void ReleaseCapture() override { capture = false; }
  void KeepAwake(double seconds) override { awakes.push_back(seconds); }
  void FrameDueNow() override { ++dueNow; }
  void ClearKeyInkLabels() override { ++labelClears; }
};

class InputStateTest : public testing::Test {
 protected:
  // Updates the system's key state along with the event. A key missing from keysDown would be
  // dropped by the next sweep.
  void Down(std::uint32_t key) {
    host.keysDown.insert(key);
    input.OnKey(key, true);
  }
  void Up(std::uint32_t key) {
    host.keysDown.erase(key);
    input.OnKey(key, false);
  }
  std::vector<KeyInkEntry> Queued() {
    return {input.KeyInk().Entries().begin(), input.KeyInk().Entries().end()};
  }

  FakeHost host;
  // Declared after host, because members are built in order and this one takes the host.
  InputState input{host};
};

TEST_F(InputStateTest, IgnoresRepeatsStrayKeyUpsAndKeysOutOfRange) {
  Down('A');
  // The accepted press has already asked to stay awake; clearing it leaves the record to the
  // ignored events below.
  host.awakes.clear();
  for (std::uint32_t key : {0u, 255u, 1000u, 0x80000041u}) input.OnKey(key, true);
  input.OnKey('A', true);  // auto-repeat
  input.OnKey('K', false);  // never went down
  input.OnKey(0, false);
  EXPECT_EQ(input.HeldKeys(), std::vector<std::uint32_t>{'A'});
  EXPECT_EQ(Queued().size(), 1u);
  EXPECT_EQ(input.KeysThisFrame(), 'A');
  EXPECT_TRUE(host.awakes.empty());
}

TEST_F(InputStateTest, FoldsKeysOfBothPawsAndRebuildsOnRelease) {
  Down('A');
  Down('K');
  // The low byte holds the latest key and the next byte the latest key of the other paw. Pressing
  // S, a left paw key like A, therefore moves K up and hides A.
  EXPECT_EQ(input.KeysHeld(), ('A' << 8) | 'K');
  Down('S');
  EXPECT_EQ(input.KeysHeld(), ('K' << 8) | 'S');
  EXPECT_EQ(input.KeysThisFrame(), ('K' << 8) | 'S');
  Up('S');
  // A is still held, so folding the remaining keys again brings it back.
  EXPECT_EQ(input.KeysHeld(), ('A' << 8) | 'K');
  input.EndFrame();
  EXPECT_EQ(input.KeysThisFrame(), 0u);
  Up('A');
  Up('K');
  EXPECT_EQ(input.KeysHeld(), 0u);
  EXPECT_TRUE(std::isinf(input.SweepTime()));
}

TEST_F(InputStateTest, KeyEventsForceFramesAndKeepTheLoopAwake) {
  Down('A');
  EXPECT_EQ(input.ForcedFrames(), 6);
  EXPECT_EQ(host.awakes, std::vector<double>{0.6});
  // Two calls more than the six forced frames, to show that the count stops at 0.
  for (int frame = 0; frame < 8; ++frame) input.EndFrame();
  EXPECT_EQ(input.ForcedFrames(), 0);
}

TEST_F(InputStateTest, QueuesLabelsWithShiftOnlyWhenKeyInkShows) {
  Down(VirtualKey::RShift);
  Down('1');
  Up(VirtualKey::RShift);
  Down('2');
  host.active = false;
  Down('3');
  host.active = true;
  host.keyInk = false;
  Down('4');
  // Shift is noted at the moment of each press, so '2' has none after the release. The Shift key
  // counts as held for its own entry. '3' and '4' are missing because the pet was inactive or key
  // ink was off.
  const std::vector<KeyInkEntry> expected = {{VirtualKey::RShift, true}, {'1', true}, {'2', false}};
  EXPECT_EQ(Queued(), expected);
}

TEST_F(InputStateTest, IgnoresKeysWhileKeyboardIsNotFollowed) {
  host.followKeyboard = false;
  input.OnKey('A', true);
  EXPECT_TRUE(input.HeldKeys().empty());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(host.awakes.empty());
}

TEST_F(InputStateTest, SweepDropsKeysWhoseReleaseWasMissed) {
  Down('A');  // at t = 10: first sweep due at 10.25
  Down('K');
  Down('S');
  host.keysDown.erase('K');  // released while the input went elsewhere
  host.awakes.clear();
  // Before the due time nothing is checked, so K stays although the system already reports it as
  // up.
  input.SweepHeldKeys(10.2);
  EXPECT_EQ(input.HeldKeys().size(), 3u);
  input.SweepHeldKeys(10.25);
  EXPECT_EQ(input.HeldKeys(), (std::vector<std::uint32_t>{'A', 'S'}));
  EXPECT_EQ(input.KeysHeld(), 'S');  // S and A share the left paw; the empty first fold gives 0
  // Dropping a key asks for the same 0.6 s as a key event, so that the change gets drawn.
  EXPECT_EQ(host.awakes, std::vector<double>{0.6});
  // While keys remain, the next sweep comes 0.25 s after this one; with none held the time is
  // infinite.
  EXPECT_DOUBLE_EQ(input.SweepTime(), 10.5);
  host.keysDown.clear();
  input.SweepHeldKeys(10.5);
  EXPECT_TRUE(input.HeldKeys().empty());
  EXPECT_TRUE(std::isinf(input.SweepTime()));
}

// Both ranges have y pointing up. Desktop values are clamped to 0 to 1, window values are not:
// cursor 0, 0 gives (0 - 1000) / 200 = -5 and 1 - (0 - 600) / 100 = 7. Without a cursor all four
// values are -1.
TEST_F(InputStateTest, PollsPointerOverDesktopAndWindow) {
  struct Case {
    std::optional<ScreenPoint> cursor;
    float desktopX, desktopY, windowX, windowY;
  };
  const Case cases[] = {
      {ScreenPoint{1100, 650}, 1100.0f / 1920, 1 - 650.0f / 1080, 0.5f, 0.5f},
      {ScreenPoint{0, 0}, 0, 1, -5, 7},
      {ScreenPoint{-300, 5000}, 0, 0, -6.5f, -43},  // off every screen
      {ScreenPoint{4000, -20}, 1, 1, 15, 7.2f},
      {std::nullopt, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    host.cursor = c.cursor;
    const FrameInput frame = input.PollPointer(11);
    EXPECT_FLOAT_EQ(frame.desktopX, c.desktopX);
    EXPECT_FLOAT_EQ(frame.desktopY, c.desktopY);
    EXPECT_FLOAT_EQ(frame.windowX, c.windowX);
    EXPECT_FLOAT_EQ(frame.windowY, c.windowY);
  }
}

TEST_F(InputStateTest, RawMouseAccumulatesButtonsOnlyWhileRegistered) {
  input.OnRawMouse(kLeftButton, 0, false);
  EXPECT_EQ(input.PollPointer(11).buttons, 0u);
  input.StartInput();
  input.OnRawMouse(kLeftButton | 4, 0, false);  // the middle button is not looked at
  input.OnRawMouse(kRightButton, kLeftButton, false);
  // Held buttons sit in the low bits and those pressed during this frame two bits higher. The left
  // button went down and up within the frame, so it shows in the upper pair alone.
  EXPECT_EQ(input.PollPointer(11).buttons, kRightButton | ((kLeftButton | kRightButton) << 2));
  input.EndFrame();
  EXPECT_EQ(input.PollPointer(11).buttons, kRightButton);
  host.awakes.clear();
  // No button changes here, but the last flag is enough to keep the loop awake.
  input.OnRawMouse(0, 0, true);
  EXPECT_EQ(host.awakes, std::vector<double>{0.6});
  host.active = false;
  input.OnRawKey('A', true);
  EXPECT_TRUE(input.HeldKeys().empty());
}

TEST_F(InputStateTest, RegistersOnlyChangedDevicesAndKeepsStateOnRefusal) {
  input.StartInput();
  ASSERT_EQ(host.registrations.size(), 1u);
  EXPECT_TRUE(host.registrations[0].first.change && host.registrations[0].first.on);
  EXPECT_TRUE(host.registrations[0].second.change && host.registrations[0].second.on);
  input.StartInput();  // nothing changes: no call
  EXPECT_EQ(host.registrations.size(), 1u);

  host.registerResult = E_FAIL;
  EXPECT_FALSE(input.SetKeyboardFollowing(false));
  // The request names the keyboard alone, so the mouse registration is left as it is.
  EXPECT_FALSE(host.registrations.back().first.change);
  EXPECT_TRUE(host.registrations.back().second.change);
  EXPECT_TRUE(input.KeyboardRegistered());
  // A refusal is reported in two ways: SetKeyboardFollowing returns false, StopInput throws. In
  // both cases the flags keep saying what is still registered.
  EXPECT_THROW(input.StopInput(), HResultError);
  EXPECT_TRUE(input.MouseRegistered());

  host.registerResult = S_OK;
  EXPECT_TRUE(input.SetKeyboardFollowing(false));
  EXPECT_FALSE(input.KeyboardRegistered());
  EXPECT_TRUE(input.MouseRegistered());
}

TEST_F(InputStateTest, ShowingWithoutKeyboardFollowingRegistersTheMouseOnly) {
  host.followKeyboard = false;
  input.StartInput();
  EXPECT_TRUE(input.MouseRegistered());
  EXPECT_FALSE(input.KeyboardRegistered());
  host.active = false;  // paused before showing: nothing at all
  // A second state on the same host starts with nothing registered, so any call would come from
  // its own StartInput.
  InputState paused(host);
  host.registrations.clear();
  paused.StartInput();
  EXPECT_TRUE(host.registrations.empty());
}

TEST_F(InputStateTest, StopForgetsEverything) {
  input.StartInput();
  Down('A');
  input.OnRawMouse(kLeftButton, 0, true);
  input.OnPress(50, 25);
  input.PollPointer(11);
  host.labelClears = 0;
  input.StopInput();
  EXPECT_FALSE(input.MouseRegistered());
  EXPECT_TRUE(input.HeldKeys().empty());
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(host.labelClears, 1);
  EXPECT_FALSE(host.capture);
  EXPECT_EQ(input.ForcedFrames(), 0);
  EXPECT_TRUE(std::isinf(input.SweepTime()));
  // With the cursor gone, a remembered position or press would show up in the polled frame.
  host.cursor = std::nullopt;
  const FrameInput frame = input.PollPointer(12);
  EXPECT_EQ(frame.keysHeld | frame.keysThisFrame | frame.buttons | frame.pressFlag | frame.clickFlag, 0u);
  EXPECT_EQ(frame.desktopX, -1);
  EXPECT_EQ(frame.pressX, 0);
}

TEST_F(InputStateTest, PressThatBarelyMovesIsAClick) {
  input.OnPress(50, 25);
  FrameInput frame = input.PollPointer(11);
  EXPECT_EQ(frame.pressFlag, 1);
  EXPECT_FLOAT_EQ(frame.pressX, 0.25f);
  EXPECT_FLOAT_EQ(frame.pressY, 0.75f);
  EXPECT_TRUE(host.capture);
  EXPECT_EQ(host.awakes, std::vector<double>{1.5});
  input.EndFrame();
  // The press began at the host's cursor, 500, 300, so this is 3 pixels away on each axis.
  host.cursor = ScreenPoint{503, 297};  // short of half the drag distance (4 px)
  input.OnPointerMove();
  input.OnRelease();
  frame = input.PollPointer(11);
  EXPECT_EQ(frame.clickFlag, 1);
  EXPECT_EQ(frame.pressFlag, 0);
  EXPECT_TRUE(host.moves.empty());
  EXPECT_EQ(host.fits, 0);
  EXPECT_FALSE(host.capture);
  EXPECT_EQ(host.dueNow, 2);
}

TEST_F(InputStateTest, PressThatMovesFarDragsTheWindow) {
  input.OnPress(50, 25);
  host.cursor = ScreenPoint{504, 300};
  input.OnPointerMove();
  host.cursor = ScreenPoint{501, 301};  // back inside the threshold: still a drag
  input.OnPointerMove();
  input.OnRelease();
  // Each position is the window origin plus the whole travel since the press: 990 + 4 = 994, then
  // 990 + 1 = 991 and 590 + 1 = 591.
  EXPECT_EQ(host.moves, (std::vector<ScreenPoint>{{994, 590}, {991, 591}}));
  EXPECT_EQ(host.fits, 1);
  EXPECT_EQ(input.PollPointer(11).clickFlag, 0);
  input.OnPointerMove();  // the press is over
  EXPECT_EQ(host.moves.size(), 2u);
}

TEST_F(InputStateTest, PressesNeedARunningActivePet) {
  host.running = false;
  input.OnPress(10, 10);
  host.running = true;
  host.active = false;
  input.OnPress(10, 10);
  // With both presses refused, the release has nothing to end and must not count as a click.
  input.OnRelease();
  EXPECT_FALSE(input.PressOrClickPending());
  EXPECT_FALSE(host.capture);
}

}  // namespace
