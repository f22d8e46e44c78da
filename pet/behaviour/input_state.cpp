/*
 * Collects key, button and pointer events into fields that PollPointer copies into one FrameInput
 * per frame. heldKeys_ is the source for held keys: keysHeld_ is folded from it, and sweepTime_ is
 * finite only while it has entries. Fields for the current frame latch what happened since the
 * last one until EndFrame clears them, so a key tap shorter than a frame is still reported. Call
 * SweepHeldKeys before PollPointer, and EndFrame after the behaviour has read the result.
 */
#include "pet/behaviour/input_state.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "pet/behaviour/key_codes.h"
#include "pet/behaviour/key_pair.h"

namespace {
// An infinite time keeps now < sweepTime_ true for any finite clock, so no sweep is due.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kSweepInterval = 0.25;
constexpr int kInputForcedFrames = 6;
constexpr double kInputAwake = 0.6;
constexpr double kPressAwake = 1.5;
constexpr double kClickAwake = 0.2;

bool Contains(const std::vector<std::uint32_t>& keys, std::uint32_t key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

float Fraction(std::int32_t offset, std::int32_t extent) {
  return static_cast<float>(offset) / static_cast<float>(std::max(extent, 1));
}
}  // namespace

InputState::InputState(InputHost& host) : host_(host), sweepTime_(kNever) {}

namespace {
// Registration of one device set: only what changes is passed, and the state is stored only
// when the system accepted it.
HRESULT ChangeRegistration(InputHost& host, bool& mouseRegistered, bool& keyboardRegistered, bool mouseOn,
                           bool keyboardOn) {
  const RawDeviceChange mouse{mouseOn != mouseRegistered, mouseOn};
  const RawDeviceChange keyboard{keyboardOn != keyboardRegistered, keyboardOn};
  if (!mouse.change && !keyboard.change) return S_OK;
  const HRESULT hr = host.RegisterRawInput(mouse, keyboard);
  // After a refusal the stored flags still differ from the request, so a later call asks for the
  // same change again.
  if (Failed(hr)) return hr;
  mouseRegistered = mouseOn;
  keyboardRegistered = keyboardOn;
  return S_OK;
}
}  // namespace

bool InputState::RegisterInput(bool mouseOn, bool keyboardOn) {
  return Succeeded(ChangeRegistration(host_, mouseRegistered_, keyboardRegistered_, mouseOn, keyboardOn));
}

void InputState::StartInput() {
  const bool active = host_.PetActive();
  ThrowIfFailed(ChangeRegistration(host_, mouseRegistered_, keyboardRegistered_, active,
                                   active && host_.FollowKeyboard()));
}

void InputState::StopInput() {
  ThrowIfFailed(ChangeRegistration(host_, mouseRegistered_, keyboardRegistered_, false, false));
  ResetInput();
}

bool InputState::SetKeyboardFollowing(bool on) { return RegisterInput(mouseRegistered_, on && host_.PetActive()); }

void InputState::ReleaseHeldKeys() {
  heldKeys_.clear();
  keysThisFrame_ = 0;
  keysHeld_ = 0;
  sweepTime_ = kNever;
  keyInkQueue_.Clear();
  host_.ClearKeyInkLabels();
}

void InputState::OnRawKey(std::uint32_t virtualKey, bool down) {
  if (!mouseRegistered_ || !host_.PetActive()) return;
  OnKey(virtualKey, down);
}

void InputState::OnRawMouse(std::uint32_t pressed, std::uint32_t released, bool moved) {
  if (!mouseRegistered_ || !host_.PetActive()) return;
  pressed &= kLeftButton | kRightButton;
  released &= kLeftButton | kRightButton;
  // Pressed bits collect until EndFrame and a release does not remove them, so a click inside one
  // frame still shows. In the held word, a button both pressed and released by one event ends up
  // not held.
  buttonsPressed_ |= pressed;
  buttonsHeld_ = (buttonsHeld_ | pressed) & ~released;
  if (pressed || released || moved) ForceFrames(kInputAwake);
}

void InputState::OnKey(std::uint32_t virtualKey, bool down) {
  if (!host_.FollowKeyboard() || virtualKey < 1 || virtualKey > 254) return;
  if (down) {
    if (Contains(heldKeys_, virtualKey)) return;  // auto-repeat
    if (heldKeys_.empty()) sweepTime_ = host_.Now() + kSweepInterval;
    heldKeys_.push_back(virtualKey);
    if (host_.KeyInkEnabled() && host_.PetActive()) {
      // The key is already in the list here, so pressing LShift queues LShift itself with shift
      // set.
      const bool shift = Contains(heldKeys_, VirtualKey::LShift) || Contains(heldKeys_, VirtualKey::RShift);
      keyInkQueue_.Push(virtualKey, shift);
    }
    keysThisFrame_ = FoldKey(keysThisFrame_, virtualKey);
    keysHeld_ = FoldKey(keysHeld_, virtualKey);
  } else {
    const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), virtualKey);
    if (held == heldKeys_.end()) return;
    heldKeys_.erase(held);
    RebuildKeysHeld();
  }
  ForceFrames(kInputAwake);
}

void InputState::OnPress(std::int32_t clientX, std::int32_t clientY) {
  if (!host_.LoopRunning() || !host_.PetActive()) return;
  pressActive_ = true;
  dragging_ = false;
  // An unreadable pointer falls back to the last polled position. This point and the window origin
  // stay fixed for the whole press, as the base of the drag.
  pressCursor_ = host_.CursorPosition().value_or(lastCursor_);
  pressWindowOrigin_ = host_.WindowOrigin();
  RecordPress(clientX, clientY);
  host_.SetCapture();
}

void InputState::OnPointerMove() {
  if (!pressActive_) return;
  const std::optional<ScreenPoint> cursor = host_.CursorPosition();
  if (!cursor) return;
  const std::int32_t dx = cursor->x - pressCursor_.x;
  const std::int32_t dy = cursor->y - pressCursor_.y;
  // A DragDistance of 4 gives a threshold of 2: a move of 1 pixel is still a click, 2 starts a
  // drag. Once set, dragging_ holds even if the pointer returns to where it began.
  const std::int32_t threshold = host_.DragDistance() / 2;
  if (std::abs(dx) >= threshold || std::abs(dy) >= threshold) dragging_ = true;
  // Offsets are taken from the press, not from the last move, so missed moves add no error: window
  // origin 300, pressed at 500, cursor now at 520 puts the window at 320.
  if (dragging_) host_.MoveWindow({pressWindowOrigin_.x + dx, pressWindowOrigin_.y + dy});
}

void InputState::OnRelease() {
  if (!pressActive_) return;
  if (dragging_) {
    host_.FitToMonitor();
  } else {
    RecordClick();
  }
  EndPress();
}

// The capture is already gone, so the press ends without a click and without asking the host to
// release it.
void InputState::OnCaptureChanged() {
  pressActive_ = false;
  dragging_ = false;
}

void InputState::OnForwardedPress(std::int32_t clientX, std::int32_t clientY) { RecordPress(clientX, clientY); }

void InputState::OnForwardedClick() { RecordClick(); }

void InputState::ResetInput() {
  ReleaseHeldKeys();
  pointer_ = {-1, -1, -1, -1};
  buttonsPressed_ = 0;
  buttonsHeld_ = 0;
  forcedFrames_ = 0;
  pressX_ = 0;
  pressY_ = 0;
  pressFlag_ = 0;
  clickFlag_ = 0;
  pointerIdle_.Reset();
  EndPress();
}

void InputState::SweepHeldKeys(double now) {
  if (now < sweepTime_) return;
  // Set again before the removal, because RebuildKeysHeld replaces it with kNever when no key is
  // left.
  sweepTime_ = now + kSweepInterval;
  const auto released = std::remove_if(heldKeys_.begin(), heldKeys_.end(),
                                       [this](std::uint32_t key) { return !host_.IsKeyDown(key); });
  if (released == heldKeys_.end()) return;
  heldKeys_.erase(released, heldKeys_.end());
  RebuildKeysHeld();
  host_.KeepAwake(kInputAwake);
}

FrameInput InputState::PollPointer(double now) {
  if (const std::optional<ScreenPoint> cursor = host_.CursorPosition()) {
    const ScreenRect screen = host_.VirtualScreen();
    const ScreenRect client = host_.ClientArea();
    // Dividing by extent - 1 lets the last pixel reach 1: on a 1920-wide screen, offset 1919 gives
    // 1919 / 1919.
    const auto span = [](std::int32_t extent) { return static_cast<float>(std::max(extent - 1, 1)); };
    pointer_[0] = std::clamp(static_cast<float>(cursor->x - screen.x) / span(screen.width), 0.0f, 1.0f);
    pointer_[1] = 1 - std::clamp(static_cast<float>(cursor->y - screen.y) / span(screen.height), 0.0f, 1.0f);
    // Window fractions are not clamped: a pointer left of the client area gives a negative value,
    // and one to its right can exceed 1.
    pointer_[2] = Fraction(cursor->x - client.x, client.width);
    pointer_[3] = 1 - Fraction(cursor->y - client.y, client.height);
    lastCursor_ = *cursor;
  } else {
    pointer_ = {-1, -1, -1, -1};
  }
  FrameInput input;
  input.desktopX = pointer_[0];
  input.desktopY = pointer_[1];
  input.windowX = pointer_[2];
  input.windowY = pointer_[3];
  // Held buttons keep their bits and this frame's presses sit two bits higher, so both travel in
  // one word.
  input.buttons = buttonsHeld_ | (buttonsPressed_ << 2);
  // With no readable pointer lastCursor_ keeps its old value, so the loss does not look like
  // movement.
  input.idleness = static_cast<float>(pointerIdle_.Poll(lastCursor_.x, lastCursor_.y, now, input.buttons).idleness);
  input.pressX = pressX_;
  input.pressY = pressY_;
  input.keysThisFrame = keysThisFrame_;
  input.keysHeld = keysHeld_;
  input.pressFlag = pressFlag_;
  input.clickFlag = clickFlag_;
  return input;
}

void InputState::EndFrame() {
  keysThisFrame_ = 0;
  buttonsPressed_ = 0;
  pressFlag_ = 0;
  clickFlag_ = 0;
  if (forcedFrames_ > 0) --forcedFrames_;
}

void InputState::ForceFrames(double awakeSeconds) {
  forcedFrames_ = kInputForcedFrames;
  host_.KeepAwake(awakeSeconds);
}

void InputState::RebuildKeysHeld() {
  keysHeld_ = FoldKeys(heldKeys_);
  if (heldKeys_.empty()) sweepTime_ = kNever;
}

void InputState::RecordPress(std::int32_t clientX, std::int32_t clientY) {
  const ScreenRect client = host_.ClientArea();
  pressFlag_ = 1;
  // A new press drops a click still waiting for its frame; a click that follows in the same frame
  // is reported along with the press.
  clickFlag_ = 0;
  pressX_ = Fraction(clientX, client.width);
  pressY_ = 1 - Fraction(clientY, client.height);
  host_.KeepAwake(kPressAwake);
  host_.FrameDueNow();
}

void InputState::RecordClick() {
  clickFlag_ = 1;
  host_.KeepAwake(kClickAwake);
  host_.FrameDueNow();
}

void InputState::EndPress() {
  pressActive_ = false;
  dragging_ = false;
  host_.ReleaseCapture();
}
