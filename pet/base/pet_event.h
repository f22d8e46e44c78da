#pragma once
// One event for the pet: what the platform layer (window, global input, session and power
// notifications, tray, sockets, the wake-up timer) and the pet's own windows tell the pet. The
// type says which of the fields below it carries; the others keep their defaults.
#include <cstdint>
#include <functional>

#include "pet/base/mouse_buttons.h"
#include "pet/base/pixel_rect.h"

struct ControlRequest;

enum class PetEventType {
  kShowRequest,      // a second start asks the running pet to show itself
  kClose,            // the window was closed, the menu's quit, or a termination signal
  kDisplayChanged,   // a screen was added, removed or changed its geometry
  kDpiChanged,       // the window's screen or scale changed: rect, the suggested window rectangle
  kRawKey,           // a key went down or up anywhere: virtualKey, down
  kRawMouse,         // a mouse button or movement anywhere: pressedButtons, releasedButtons, moved
  kPress,            // the left button went down on the pet: x, y
  kPointerMove,      // the pointer moved over the pet (or while it holds the capture)
  kRelease,          // the left button went up over the pet
  kCaptureLost,      // the pet window no longer holds the pointer
  kContextMenu,      // the right button went up on the pet
  kPauseReason,      // a reason to pause came or went: pauseReason, on
  kTrayMenu,         // the tray icon's menu was asked for
  kTrayDoubleClick,  // the tray icon was double-clicked
  kEditorFollow,     // the resize editor moved or resized its frame
  kEditorPress,      // a press (click false) or click (click true) the resize editor passes on: x, y
  kEditorEnd,        // the resize editor finished: keep
  kWakeTimer,        // the frame loop's wake-up timer fired
  kExposed,          // the window lost what it showed (uncovered, or mapped again): show it again
  kControlRequest,   // a request on the control socket, answered at once: control
};

// The reasons the pet pauses for; it is paused while any of them holds.
enum PauseReason : std::uint32_t {
  kPauseLocked = 1u << 0,
  kPauseDisconnected = 1u << 1,
  kPauseSuspended = 1u << 2,
  kPauseDisplayOff = 1u << 3,
};

struct PetEvent {
  PetEventType type{};

  std::uint32_t virtualKey = 0;  // the specific virtual key (left and right modifiers apart)
  bool down = false;

  std::uint32_t pressedButtons = 0;  // kLeftButton, kRightButton
  std::uint32_t releasedButtons = 0;
  bool moved = false;

  std::int32_t x = 0;  // client pixels of the pet window
  std::int32_t y = 0;
  bool click = false;

  PixelRect rect;  // screen pixels

  std::uint32_t pauseReason = 0;  // one PauseReason bit
  bool on = false;

  bool keep = false;

  const ControlRequest* control = nullptr;  // valid while the event is handled; never posted

  static PetEvent Of(PetEventType type) { return PetEvent{.type = type}; }
  static PetEvent RawKey(std::uint32_t virtualKey, bool down) {
    return {.type = PetEventType::kRawKey, .virtualKey = virtualKey, .down = down};
  }
  static PetEvent RawMouse(std::uint32_t pressed, std::uint32_t released, bool moved) {
    return {.type = PetEventType::kRawMouse, .pressedButtons = pressed, .releasedButtons = released, .moved = moved};
  }
  static PetEvent Press(std::int32_t x, std::int32_t y) { return {.type = PetEventType::kPress, .x = x, .y = y}; }
  static PetEvent DpiChanged(const PixelRect& suggested) {
    return {.type = PetEventType::kDpiChanged, .rect = suggested};
  }
  static PetEvent Pause(PauseReason reason, bool on) {
    return {.type = PetEventType::kPauseReason, .pauseReason = reason, .on = on};
  }
  static PetEvent EditorPress(std::int32_t x, std::int32_t y, bool click) {
    return {.type = PetEventType::kEditorPress, .x = x, .y = y, .click = click};
  }
  static PetEvent EditorEnd(bool keep) { return {.type = PetEventType::kEditorEnd, .keep = keep}; }
  static PetEvent Control(const ControlRequest& request) {
    return {.type = PetEventType::kControlRequest, .control = &request};
  }
};

// Where a producer hands its events: the pet's event handler, called on the UI thread.
using PetEventSink = std::function<void(const PetEvent&)>;
