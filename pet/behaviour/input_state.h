#pragma once
// The pet's input state: held keys and their KeyPair words, mouse buttons, the pointer, presses,
// clicks and drags on the pet window, and the keys waiting for a label. Events only change this
// state and keep the frame loop awake; the behaviour reads it once per frame as a FrameInput.
#include <array>
#include <cstdint>
#include <vector>

#include "pet/base/mouse_buttons.h"
#include "pet/behaviour/frame_input.h"
#include "pet/behaviour/input_host.h"
#include "pet/behaviour/key_ink_queue.h"
#include "pet/behaviour/pointer_idle.h"

class InputState {
 public:
  explicit InputState(InputHost& host);

  // Registration. RegisterInput returns false when the system refuses; StartInput (the pet was
  // shown or resumed) and StopInput (hidden or paused) throw the refusal. StopInput also forgets
  // all input.
  bool RegisterInput(bool mouseOn, bool keyboardOn);
  void StartInput();
  void StopInput();
  // The followKeyboard preference is changing: false when the system refuses the keyboard.
  bool SetKeyboardFollowing(bool on);
  // Forgets held keys and queued labels, as when keyboard following is turned off.
  void ReleaseHeldKeys();
  bool MouseRegistered() const { return mouseRegistered_; }
  bool KeyboardRegistered() const { return keyboardRegistered_; }

  // Raw input, ignored unless the mouse is registered and the pet is active.
  void OnRawKey(std::uint32_t virtualKey, bool down);
  void OnRawMouse(std::uint32_t pressed, std::uint32_t released, bool moved);

  void OnKey(std::uint32_t virtualKey, bool down);

  // The pet window's own pointer messages; positions in client pixels.
  void OnPress(std::int32_t clientX, std::int32_t clientY);
  void OnPointerMove();
  void OnRelease();
  void OnCaptureChanged();
  // A press or click the resize editor forwards: recorded the same way, without drag.
  void OnForwardedPress(std::int32_t clientX, std::int32_t clientY);
  void OnForwardedClick();

  void ResetInput();

  // Once per frame, in this order, then EndFrame after the behaviour has run.
  void SweepHeldKeys(double now);
  FrameInput PollPointer(double now);
  void EndFrame();

  // For the frame loop's schedule.
  double SweepTime() const { return sweepTime_; }
  double PointerIdleNextTime() const { return pointerIdle_.NextFrameTime(); }
  int ForcedFrames() const { return forcedFrames_; }
  bool PressOrClickPending() const { return pressFlag_ || clickFlag_; }

  KeyInkQueue& KeyInk() { return keyInkQueue_; }
  const std::vector<std::uint32_t>& HeldKeys() const { return heldKeys_; }
  KeyPair KeysThisFrame() const { return keysThisFrame_; }
  KeyPair KeysHeld() const { return keysHeld_; }

 private:
  void ForceFrames(double awakeSeconds);
  void RebuildKeysHeld();
  void RecordPress(std::int32_t clientX, std::int32_t clientY);
  void RecordClick();
  void EndPress();

  InputHost& host_;
  bool mouseRegistered_ = false;
  bool keyboardRegistered_ = false;
  std::vector<std::uint32_t> heldKeys_;
  double sweepTime_;
  KeyPair keysThisFrame_ = 0;
  KeyPair keysHeld_ = 0;
  std::uint32_t buttonsPressed_ = 0;
  std::uint32_t buttonsHeld_ = 0;
  int forcedFrames_ = 0;
  std::array<float, 4> pointer_{-1, -1, -1, -1};
  ScreenPoint lastCursor_;
  float pressX_ = 0;
  float pressY_ = 0;
  std::uint8_t pressFlag_ = 0;
  std::uint8_t clickFlag_ = 0;
  bool pressActive_ = false;
  bool dragging_ = false;
  ScreenPoint pressCursor_;
  ScreenPoint pressWindowOrigin_;
  KeyInkQueue keyInkQueue_;
  PointerIdleTracker pointerIdle_;
};
