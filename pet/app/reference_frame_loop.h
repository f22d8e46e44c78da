#pragma once
// The pet's frame loop on a simulated clock: the interactive loop's due-time rules, sleeps,
// KeepAwake and forced frames, with time advanced by the caller instead of waited for, and the
// pet's own input state fed with simulated events. The replay tool and the idle measurement of
// the benchmark drive the pet through it.
#include <cstdint>
#include <functional>
#include <memory>

#include "pet/app/frame_schedule.h"
#include "pet/behaviour/input_state.h"
#include "pet/behaviour/key_ink_labels.h"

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
  ~ReferenceFrameLoop();

  void SetClientSize(int width, int height);
  void SetLowLoad(bool lowLoad) { lowLoad_ = lowLoad; }
  void SetKeyInk(bool on) { keyInk_ = on; }
  // Turning it off forgets held keys and queued labels, as the pet does.
  void SetFollowKeyboard(double now, bool on);

  // The pet becomes visible: a fresh animation and input, and frames for 0.3 s.
  void Show(double now);

  // A pointer that moved wakes the loop as raw mouse motion does.
  void MovePointer(double now, const SimulatedPointer& pointer);
  void Key(double now, std::uint32_t virtualKey, bool down);
  void Button(double now, bool right, bool down);
  // A press on the pet window at window units (y up); a drag moves the pointer by pixels since
  // the press; the release is a click unless a drag came between.
  void Press(double now, float x, float y);
  void Drag(double now, int dxPixels, int dyPixels);
  void Release(double now);

  // Frames at full rate until at least now + seconds; a sleeping loop catches the paws up first.
  void KeepAwake(double now, double seconds);
  // As the pet after switching skins: a frame due now, and awake for a moment.
  void WakeAfterSkinChange(double now);

  // One frame at `now` whether or not one is due, then the loop schedules on as after any frame.
  void RenderFrame(double now);

  // The loop between `from` and `end` (exclusive): a frame whenever one is due, sleeping otherwise.
  void Run(double from, double end);

  int sleeps() const { return sleeps_; }
  int labels() const { return labels_; }
  // The key labels in flight, as the window would draw them over its frames.
  const KeyInkLabels& keyInkLabels() const { return keyInkLabels_; }
  double lastFrameTime() const { return lastRendered_; }
  bool renderedAny() const { return renderedAny_; }

 private:
  class Host;
  friend class Host;

  PetState& pet_;
  RenderedFrameObserver observer_;
  std::unique_ptr<Host> host_;
  InputState input_;
  FrameSchedule schedule_;
  SimulatedPointer pointer_;
  float pressX_ = 0, pressY_ = 0;  // the script's press point, exact
  double now_ = 0;
  int width_ = 504;
  int height_ = 374;
  bool lowLoad_ = false;
  bool keyInk_ = true;
  bool followKeyboard_ = true;
  int sleeps_ = 0;
  int labels_ = 0;  // labels made, not keys queued: a key without a glyph makes none
  KeyInkLabels keyInkLabels_;
  double lastRendered_ = 0;
  bool renderedAny_ = false;
};
