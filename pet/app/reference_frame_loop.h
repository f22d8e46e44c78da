#pragma once
// The pet's frame loop on a simulated clock: the interactive loop's due-time rules, sleeps,
// KeepAwake and forced frames, with time advanced by the caller instead of waited for. The
// replay tool and the idle measurement of the benchmark drive the pet through it.
#include <cstdint>
#include <functional>

#include "pet/app/frame_schedule.h"
#include "pet/behaviour/frame_input.h"
#include "pet/behaviour/pointer_idle.h"

class PetState;

// Where the simulated pointer is: desktop units and window units, y up, as FrameInput has them.
struct SimulatedPointer {
  bool available = false;
  float desktopX = -1, desktopY = -1;
  float windowX = -1, windowY = -1;
};

// Called after every rendered frame with its time and step.
using RenderedFrameObserver = std::function<void(double time, double step)>;

class ReferenceFrameLoop {
 public:
  ReferenceFrameLoop(PetState& pet, RenderedFrameObserver observer);

  void SetClientSize(int width, int height);
  void SetLowLoad(bool lowLoad) { lowLoad_ = lowLoad; }
  int clientWidth() const { return width_; }
  int clientHeight() const { return height_; }

  // The pet becomes visible: a fresh animation, and frames for 0.3 s.
  void Show(double now);

  // A pointer that moved wakes the loop as raw mouse motion does.
  void MovePointer(double now, const SimulatedPointer& pointer);

  // Frames at full rate until at least now + seconds; a sleeping loop catches the paws up first.
  void KeepAwake(double now, double seconds);

  // One frame at `now` whether or not one is due, then the loop schedules on as after any frame.
  void RenderFrame(double now);

  // The loop between `from` and `end` (exclusive): a frame whenever one is due, sleeping otherwise.
  void Run(double from, double end);

  int sleeps() const { return sleeps_; }
  double lastFrameTime() const { return lastRendered_; }
  bool renderedAny() const { return renderedAny_; }

 private:
  FrameInput PollInput(double now);

  PetState& pet_;
  RenderedFrameObserver observer_;
  FrameSchedule schedule_;
  PointerIdleTracker pointerIdle_;
  SimulatedPointer pointer_;
  int width_ = 504;
  int height_ = 374;
  bool lowLoad_ = false;
  int forcedFrames_ = 0;
  int sleeps_ = 0;
  double lastRendered_ = 0;
  bool renderedAny_ = false;
};

// Screen pixels of the simulated virtual screen the pointer idle tracker sees.
constexpr int kSimulatedScreenWidth = 1920;
constexpr int kSimulatedScreenHeight = 1080;
