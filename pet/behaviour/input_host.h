#pragma once
// What the input state asks of the system and of the rest of the pet. The shell implements it
// over X11 and the frame loop; tests and the replay tool implement it over simulated state.
#include <cstdint>
#include <optional>

#include "pet/base/hresult.h"

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One raw device in a registration call: left alone, or turned on or off.
struct RawDeviceChange {
  bool change = false;
  bool on = false;
};

class InputHost {
 public:
  virtual ~InputHost() = default;

  // The pet as input sees it.
  virtual bool FollowKeyboard() const = 0;
  virtual bool KeyInkEnabled() const = 0;
  virtual bool PetActive() const = 0;    // visible and not paused
  virtual bool LoopRunning() const = 0;  // the frame loop has started
  virtual double Now() const = 0;        // the frame clock

  // Selects or deselects global raw input; only the devices that change are passed.
  virtual HRESULT RegisterRawInput(RawDeviceChange mouse, RawDeviceChange keyboard) = 0;
  // The system's view of a key, for keys whose release raw input may have missed.
  virtual bool IsKeyDown(std::uint32_t virtualKey) = 0;
  // Screen pixels; nullopt when the pointer cannot be read.
  virtual std::optional<ScreenPoint> CursorPosition() = 0;
  virtual ScreenRect VirtualScreen() = 0;
  virtual ScreenRect ClientArea() = 0;  // the pet window's client area in screen pixels
  virtual ScreenPoint WindowOrigin() = 0;
  virtual std::int32_t DragDistance() = 0;  // pixels a press must move to become a drag
  virtual void MoveWindow(ScreenPoint origin) = 0;
  virtual void FitToMonitor() = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;  // only when the pet window holds the capture

  // The frame loop and the labels.
  virtual void KeepAwake(double seconds) = 0;
  virtual void FrameDueNow() = 0;
  virtual void ClearKeyInkLabels() = 0;
};
