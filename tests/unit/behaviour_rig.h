/*
 * Tests set the pointer and keys in the input, which reaches the frame only at the next Step. Step
 * advances a simulated clock, so no real time passes, and then clears whatever lasts for one
 * frame.
 */
#pragma once
// Drives the behaviour step frame by frame the way the frame update does, with keys folded into
// KeyPair words as the input state folds them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pet/behaviour/behaviour_step.h"
#include "pet/behaviour/key_pair.h"

class BehaviourRig {
 public:
  static constexpr double kFrame = 1.0 / 60;

  Frame frame{};
  FrameInput input;
  double now = 10;

  void PointAt(float desktopX, float desktopY, float windowX, float windowY) {
    input.desktopX = desktopX;
    input.desktopY = desktopY;
    input.windowX = windowX;
    input.windowY = windowY;
  }

  void KeyDown(std::uint32_t key) {
    held_.push_back(key);
    input.keysThisFrame = FoldKey(input.keysThisFrame, key);
    input.keysHeld = FoldKey(input.keysHeld, key);
  }

  void KeyUp(std::uint32_t key) {
    held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end());
    // Folded again from the list of held keys; keysThisFrame stays, so the press still reaches the
    // next step.
    input.keysHeld = FoldKeys(held_);
  }

  void Tap(std::uint32_t key) {
    KeyDown(key);
    Step();
    KeyUp(key);
  }

  void Step(double dt = kFrame, int hitClass = 0) {
    now += dt;
    // A negative desktop coordinate stands for no pointer, passed on as -1.
    const bool valid = input.desktopX >= 0 && input.desktopY >= 0;
    frame.resolution = {504, 374, 1, 0};
    frame.mouseInput = valid ? Float4{504 * input.desktopX, 374 * input.desktopY, -1, -1} : Float4{-1, -1, -1, -1};
    frame.desktopGaze = {input.windowX, input.windowY, valid ? 1 - input.idleness : -1.f, 0};
    frame.clockInput = {static_cast<float>(now), static_cast<float>(dt), 0, 1};
    frame.pickInput = {input.pressX, input.pressY, static_cast<float>(input.pressFlag), 0};
    BehaviourStep(frame, input, reset_, hitClass);
    PawOutputs(frame);
    reset_ = false;
    input.keysThisFrame = 0;
    // Keeps the two lowest button bits and drops the rest after one frame.
    input.buttons &= 3;
    input.pressFlag = 0;
    input.clickFlag = 0;
  }

  void Run(double seconds, double dt = kFrame) {
    // The small margin keeps rounding in the sum from adding a step: one second is 60 steps.
    for (double t = 0; t < seconds - 1e-9; t += dt) Step(dt);
  }

  const Float4& Slot(int slot) const { return frame.feedback[slot]; }

 private:
  bool reset_ = true;
  std::vector<std::uint32_t> held_;
};
