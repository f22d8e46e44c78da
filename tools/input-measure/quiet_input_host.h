#pragma once
// The system as the input state sees it in this tool: a fixed screen and window, every key
// reported as still down, and the frame loop's own wake-up rules. Nothing here allocates.
#include "pet/app/frame_schedule.h"
#include "pet/behaviour/input_host.h"

class QuietInputHost : public InputHost {
 public:
  bool FollowKeyboard() const override { return true; }
  bool KeyInkEnabled() const override { return true; }
  bool PetActive() const override { return true; }
  bool LoopRunning() const override { return true; }
  double Now() const override { return now; }
  HRESULT RegisterRawInput(RawDeviceChange, RawDeviceChange) override { return S_OK; }
  bool IsKeyDown(std::uint32_t) override { return true; }
  std::optional<ScreenPoint> CursorPosition() override { return cursor; }
  ScreenRect VirtualScreen() override { return {0, 0, 1920, 1080}; }
  ScreenRect ClientArea() override { return {1566, 812, 336, 250}; }
  ScreenPoint WindowOrigin() override { return {1566, 812}; }
  std::int32_t DragDistance() override { return 4; }
  void MoveWindow(ScreenPoint) override {}
  void FitToMonitor() override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  void KeepAwake(double seconds) override { ::KeepAwake(schedule, now, seconds); }
  void FrameDueNow() override { schedule.nextDue = now; }
  void ClearKeyInkLabels() override {}

  double now = 0;
  ScreenPoint cursor{960, 540};
  FrameSchedule schedule;
};
