#pragma once
// Poses of the cat built straight into a Frame block, for the scene tests and tools/pose-render:
// the stage fit, the packed shape, the recorded tail, and paws placed through the tracker slots so
// handData and keyFocus come out exactly as the behaviour writes them.
#include <string>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/paw_outputs.h"
#include "pet/behaviour/tail.h"
#include "pet/behaviour/tail_recording.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/skins/shape.h"

struct PoseKey {
  bool active = false;
  float column = 0, row = 0;  // cell: column in key widths, row index + 0.5
  bool lifted = false;        // raised fully above the key
  bool pressed = false;       // struck: the key cap dips
};

struct ScenePose {
  int width = 504, height = 374;
  int cameraMode = kCameraNormal;
  Shape shape = DefaultShape();
  double tailTime = 40.0;   // on the recording; negative draws no tail
  float blink = 0;          // clockInput.z
  float attention = 1;      // desktopGaze.z (-1: no pointer)
  float gazeX = 0.5f, gazeY = 0.8f;  // eye target, window units, y upwards
  PoseKey left, right;      // the cat's left paw is on the screen's right
  PoseKey focus;            // the key the head turns to
  float onMouse = 0;        // right paw on the computer mouse
  float mouseX = 0, mouseY = 0;  // drawn mouse offset, camera units
  float leftButton = 0, rightButton = 0;
  Float4 headPet, petAnchor{0, 0, 1, 0}, petBodyPose, petFacePose;
  Float4 reaction;          // feedback[14]
};

inline void InstallSourceTailRecording(const std::string& sourceDir) {
  UseTailRecording(ReadTailRecordingFile(sourceDir + "/pet/resources/tail-recording.bin"));
}

inline void PlacePaw(Frame& frame, int keySlot, const PoseKey& key) {
  if (!key.active) return;
  // the slots of a paw that struck the key long enough ago to rest on it, or has let go and hovers
  frame.feedback[keySlot] = {65, key.pressed ? 0.3f : 1.0f, 1, key.lifted ? 1.2f : 1.0f};
  frame.feedback[keySlot + 1] = {key.column, key.row, key.column, key.row};
  frame.feedback[keySlot + 2] = {key.column, key.row, 1, 1};
}

inline Frame BuildPoseFrame(const ScenePose& pose, StageLayout& layout) {
  Frame frame{};
  const auto packed = PackShape(pose.shape);
  for (int i = 0; i < 6; ++i) frame.nativeShape[i] = packed[i];
  frame.nativeCamera.w = static_cast<float>(pose.cameraMode);
  FitStage(frame, pose.width, pose.height, layout);
  frame.clockInput = {12.0f, 1.0f / 60, 0, 1};
  frame.desktopGaze = {pose.gazeX, pose.gazeY, pose.attention, 0};
  frame.feedback[0] = {0.5f, 0.5f, 3, pose.onMouse};
  frame.feedback[1] = {pose.mouseX, pose.mouseY, 1, 1};
  frame.feedback[13] = {pose.leftButton, pose.rightButton, 0, 0};
  frame.feedback[14] = pose.reaction;
  PlacePaw(frame, kSlotLeftKey, pose.left);
  PlacePaw(frame, kSlotRightKey, pose.right);
  if (pose.focus.active) {
    frame.feedback[kSlotFocusKey] = {65, 0.1f, 1, 1};
    frame.feedback[kSlotFocusCell] = {pose.focus.column, pose.focus.row, pose.focus.column, pose.focus.row};
    frame.feedback[kSlotTypingGaze] = {pose.gazeX, pose.gazeY, 1, 1};
    frame.feedback[kSlotFocusTravel] = {pose.focus.column, pose.focus.row, 1, 1};
  }
  WriteHandData(frame);
  WriteKeyFocus(frame);
  frame.eyeCursor = frame.desktopGaze;
  frame.clockInput.z = pose.blink;
  if (pose.tailTime >= 0) TailStep(frame, pose.tailTime);
  else frame.nativeTailMeta.x = -1;
  frame.headPet = pose.headPet;
  frame.petAnchor = pose.petAnchor;
  frame.petBodyPose = pose.petBodyPose;
  frame.petFacePose = pose.petFacePose;
  return frame;
}
