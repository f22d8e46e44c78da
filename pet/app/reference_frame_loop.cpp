/*
 * Drives the pet's input state and frame tick from scripted events, on a clock that the caller
 * moves. The event methods store their time in now_ before calling the input state, because the
 * nested host answers its questions about time, pointer and held keys from the loop's own fields.
 * Wake requests made through the host land in the same schedule that Run reads to find the next
 * due frame. RenderFrame then runs one tick with the script's exact coordinates and reports it to
 * the observer.
 */
#include "pet/app/reference_frame_loop.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "pet/app/frame_tick.h"
#include "pet/behaviour/behaviour_step.h"
#include "pet/render/pet_state.h"
#include "pet/skins/skin_switch.h"

namespace {
// The simulated desktop: one screen, the pet window wherever the pointer's two positions put it.
constexpr ScreenRect kVirtualScreen{0, 0, 1920, 1080};
constexpr std::int32_t kDragDistance = 4;

// Maps 0..1 onto the pixels 0..extent - 1, so that 1 still lies on the screen: with an extent of
// 1920, 1 gives 1919 and 0.5 gives 960.
std::int32_t ScreenPixel(float units, std::int32_t extent) {
  return static_cast<std::int32_t>(std::lround(units * static_cast<float>(extent - 1)));
}

// Punctuation keys as a US keyboard types them; letters and digits are labelled by their key.
class UsKeyboardLayout : public KeyboardLayout {
 public:
  // Returns 0 for a key outside the tables, which includes the letters.
  char32_t Character(std::uint32_t virtualKey, bool shift) const override {
    constexpr struct {
      std::uint32_t key;
      char32_t plain, shifted;
    } kKeys[] = {{0xBA, U';', U':'},  {0xBB, U'=', U'+'}, {0xBC, U',', U'<'}, {0xBD, U'-', U'_'},
                 {0xBE, U'.', U'>'},  {0xBF, U'/', U'?'}, {0xC0, U'`', U'~'}, {0xDB, U'[', U'{'},
                 {0xDC, U'\\', U'|'}, {0xDD, U']', U'}'}, {0xDE, U'\'', U'"'}};
    // Indexed by the digit itself, so the list starts with the shifted 0, and shifted 2 gives @.
    constexpr char32_t kShiftedDigits[] = U")!@#$%^&*(";
    if (virtualKey >= '0' && virtualKey <= '9') return shift ? kShiftedDigits[virtualKey - '0'] : virtualKey;
    for (const auto& k : kKeys)
      if (k.key == virtualKey) return shift ? k.shifted : k.plain;
    return 0;
  }
};
}  // namespace

// The system as the input state sees it: the script's pointer, keys held as the script left
// them, and the simulated loop for KeepAwake and due times.
class ReferenceFrameLoop::Host : public InputHost {
 public:
  explicit Host(ReferenceFrameLoop& loop) : loop_(loop) {}

  bool FollowKeyboard() const override { return loop_.followKeyboard_; }
  bool KeyInkEnabled() const override { return loop_.keyInk_; }
  bool PetActive() const override { return true; }
  bool LoopRunning() const override { return true; }
  double Now() const override { return loop_.now_; }
  HRESULT RegisterRawInput(RawDeviceChange, RawDeviceChange) override { return S_OK; }
  bool IsKeyDown(std::uint32_t virtualKey) override { return keysDown.contains(virtualKey); }

  std::optional<ScreenPoint> CursorPosition() override {
    if (!loop_.pointer_.available) return std::nullopt;
    // The drag offset is added here but not in ClientArea, so during a drag the pointer moves
    // while the window stays in place.
    return ScreenPoint{cursor.x + dragOffset.x, cursor.y + dragOffset.y};
  }
  ScreenRect VirtualScreen() override { return kVirtualScreen; }
  ScreenRect ClientArea() override {
    const SimulatedPointer& pointer = loop_.pointer_;
    // The window has no stored position; it is worked back from the pointer. With the cursor at
    // 960, windowX 0.5 and a width of 504, the left edge is 960 - 252 = 708. The script's y points
    // up and the screen's down, hence 1 - windowY.
    const ScreenPoint origin{
        cursor.x - static_cast<std::int32_t>(std::lround(pointer.windowX * loop_.width_)),
        cursor.y - static_cast<std::int32_t>(std::lround((1 - pointer.windowY) * loop_.height_))};
    return {origin.x, origin.y, loop_.width_, loop_.height_};
  }
  ScreenPoint WindowOrigin() override {
    const ScreenRect client = ClientArea();
    return {client.x, client.y};
  }
  std::int32_t DragDistance() override { return kDragDistance; }
  // Nothing to move, since ClientArea derives the position afresh on each call.
  void MoveWindow(ScreenPoint) override {}
  void FitToMonitor() override { loop_.KeepAwake(loop_.now_, 0.3); }
  void SetCapture() override {}
  void ReleaseCapture() override {}
  void KeepAwake(double seconds) override { loop_.KeepAwake(loop_.now_, seconds); }
  void FrameDueNow() override { loop_.schedule_.nextDue = loop_.now_; }
  void ClearKeyInkLabels() override {}

  ScreenPoint cursor;      // from the script's desktop units
  ScreenPoint dragOffset;  // pixels moved since the press
  std::set<std::uint32_t> keysDown;

 private:
  ReferenceFrameLoop& loop_;
};

// input_ takes a reference to the host, so host_ must stay declared before input_ in the class:
// members are built in that order and destroyed in reverse.
ReferenceFrameLoop::ReferenceFrameLoop(PetState& pet, RenderedFrameObserver observer)
    : pet_(pet), observer_(std::move(observer)), host_(std::make_unique<Host>(*this)), input_(*host_) {}

// Defined here because unique_ptr needs the complete Host type to delete it.
ReferenceFrameLoop::~ReferenceFrameLoop() = default;

void ReferenceFrameLoop::SetClientSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void ReferenceFrameLoop::SetFollowKeyboard(double now, bool on) {
  now_ = now;
  if (on == followKeyboard_) return;
  // Set before the input state is told, so that the host's FollowKeyboard already gives the new
  // value during the call.
  followKeyboard_ = on;
  if (!input_.SetKeyboardFollowing(on)) ThrowHResult(E_FAIL);
}

void ReferenceFrameLoop::Show(double now) {
  now_ = now;
  pet_.Reset();
  schedule_.lastFrameTime = 0;
  // Marks the loop as asleep, so that the KeepAwake below starts it from rest and not from the
  // state of an earlier run.
  schedule_.sleeping = true;
  input_.StartInput();
  KeepAwake(now, 0.3);
}

void ReferenceFrameLoop::MovePointer(double now, const SimulatedPointer& pointer) {
  now_ = now;
  // Compared before pointer_ is overwritten. A pointer that has just appeared or vanished does not
  // count as motion, nor does a change in window units alone.
  const bool moved = pointer.available && pointer_.available &&
                     (pointer.desktopX != pointer_.desktopX || pointer.desktopY != pointer_.desktopY);
  pointer_ = pointer;
  // An unavailable pointer leaves the last cursor pixel in place, and ClientArea goes on using it.
  if (pointer.available)
    host_->cursor = {ScreenPixel(pointer.desktopX, kVirtualScreen.width),
                     ScreenPixel(1 - pointer.desktopY, kVirtualScreen.height)};
  if (moved) input_.OnRawMouse(0, 0, true);
}

void ReferenceFrameLoop::Key(double now, std::uint32_t virtualKey, bool down) {
  now_ = now;
  // The held set changes before the event is passed on, so IsKeyDown agrees with the event while
  // it is handled.
  if (down)
    host_->keysDown.insert(virtualKey);
  else
    host_->keysDown.erase(virtualKey);
  input_.OnKey(virtualKey, down);
}

void ReferenceFrameLoop::Button(double now, bool right, bool down) {
  now_ = now;
  const std::uint32_t button = right ? kRightButton : kLeftButton;
  input_.OnRawMouse(down ? button : 0, down ? 0 : button, false);
}

void ReferenceFrameLoop::Press(double now, float x, float y) {
  now_ = now;
  // An offset left from an earlier drag would shift the pointer at the start of this press.
  host_->dragOffset = {};
  pressX_ = x;
  pressY_ = y;
  input_.OnPress(static_cast<std::int32_t>(std::lround(x * width_)),
                 static_cast<std::int32_t>(std::lround((1 - y) * height_)));
}

void ReferenceFrameLoop::Drag(double now, int dxPixels, int dyPixels) {
  now_ = now;
  // The offset is the total since the press and replaces the last one: drags of 10 and then 15
  // leave 15, not 25.
  host_->dragOffset = {dxPixels, dyPixels};
  input_.OnPointerMove();
}

void ReferenceFrameLoop::Release(double now) {
  now_ = now;
  // The offset is cleared only after the release, so the input state can still read the pointer
  // where the drag ended.
  input_.OnRelease();
  host_->dragOffset = {};
}

void ReferenceFrameLoop::KeepAwake(double now, double seconds) {
  // The :: reaches the free function, which this member's name hides. A returned value is the time
  // slept, and the animation state is advanced by it.
  if (const std::optional<double> slept = ::KeepAwake(schedule_, now, seconds))
    CatchUpSleep(pet_.frameState.current, *slept);
}

void ReferenceFrameLoop::WakeAfterSkinChange(double now) {
  now_ = now;
  schedule_.nextDue = now;
  KeepAwake(now, kAwakeAfterSkinChange);
}

void ReferenceFrameLoop::RenderFrame(double now) {
  now_ = now;
  const double step = FrameStep(schedule_, now);
  FrameTick tick;
  tick.now = now;
  tick.width = width_;
  tick.height = height_;
  tick.lowLoad = lowLoad_;
  tick.keyLabels = followKeyboard_ && keyInk_;
  // The script's units are exact; the input state saw them through whole screen pixels.
  tick.adjustInput = [this](FrameInput& input) {
    // Without a pointer the input state's own coordinates stand, while the press point is replaced
    // either way.
    if (pointer_.available) {
      input.desktopX = pointer_.desktopX;
      input.desktopY = pointer_.desktopY;
      input.windowX = pointer_.windowX;
      input.windowY = pointer_.windowY;
    }
    input.pressX = pressX_;
    input.pressY = pressY_;
  };
  tick.flushKeyLabels = [this, now] {
    static const UsKeyboardLayout layout;
    labels_ += keyInkLabels_.Flush(input_.KeyInk(), layout, pet_.frameState.current, now);
  };
  // Remembered so that only the change from awake to asleep counts as a sleep; a forced frame in a
  // loop that stays asleep adds none.
  const bool wasSleeping = schedule_.sleeping;
  RunFrameTick(pet_, input_, schedule_, tick);
  if (schedule_.sleeping && !wasSleeping) ++sleeps_;

  lastRendered_ = now;
  renderedAny_ = true;
  // Called last, so the observer already finds this frame in lastFrameTime and renderedAny.
  observer_(now, step);
}

void ReferenceFrameLoop::Run(double from, double end) {
  double now = from;
  while (true) {
    if (FrameIsDue(schedule_, true, now)) RenderFrame(now);
    // A due time already in the past must not turn the clock back.
    const double due = std::max(now, schedule_.nextDue);
    // A frame due exactly at the end is left for the next call: Run(0, 1) skips one due at 1, and
    // Run(1, 2) can draw it.
    if (due >= end) return;
    now = due;
  }
}
