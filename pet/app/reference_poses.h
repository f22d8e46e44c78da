#pragma once
// Poses of the cat built straight into a Frame block: the stage fit, the packed shape, the recorded
// tail, and paws placed through the tracker slots so handData and keyFocus come out exactly as the
// behaviour writes them. The reference renders of the self-test modes, the pose renderer tool and
// the drawing tests all draw these.
#include <string>
#include <vector>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/paw_outputs.h"
#include "pet/behaviour/tail.h"
#include "pet/behaviour/tail_recording.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/skins/shape.h"

class PetState;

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
  ReactionSlot reaction{};
};

// For tools and tests that run from the source tree rather than from the program's resources.
inline void InstallSourceTailRecording(const std::string& sourceDir) {
  UseTailRecording(ReadTailRecordingFile(sourceDir + "/pet/resources/tail-recording.bin"));
}

inline void PlacePaw(Frame& frame, TrackerSlots slots, const PoseKey& key) {
  if (!key.active) return;
  // the slots of a paw that struck the key long enough ago to rest on it, or has let go and hovers
  WriteSlot(frame, slots.key, TrackerKeySlot{65, key.pressed ? 0.3f : 1.0f, 1, key.lifted ? 1.2f : 1.0f});
  WriteSlot(frame, slots.cell, TrackerCellSlot{key.column, key.row, key.column, key.row});
  WriteSlot(frame, slots.travel, TrackerTravelSlot{key.column, key.row, 1, 1});
}

inline Frame BuildPoseFrame(const ScenePose& pose, StageLayout& layout) {
  Frame frame{};
  const auto packed = PackShape(pose.shape);
  for (int i = 0; i < 6; ++i) frame.nativeShape[i] = packed[i];
  frame.nativeCamera.w = static_cast<float>(pose.cameraMode);
  FitStage(frame, pose.width, pose.height, layout);
  frame.clockInput = {12.0f, 1.0f / 60, 0, 1};
  frame.desktopGaze = {pose.gazeX, pose.gazeY, pose.attention, 0};
  WriteSlot(frame, kSlotMousePaw, MousePawSlot{0.5f, 0.5f, 3, pose.onMouse});
  WriteSlot(frame, kSlotMousePosition, MousePositionSlot{pose.mouseX, pose.mouseY, 1, 1});
  WriteSlot(frame, kSlotMouseButtons, MouseButtonsSlot{pose.leftButton, pose.rightButton, 0, 0});
  WriteSlot(frame, kSlotReaction, pose.reaction);
  PlacePaw(frame, kLeftPawSlots, pose.left);
  PlacePaw(frame, kRightPawSlots, pose.right);
  if (pose.focus.active) {
    WriteSlot(frame, kSlotFocusKey, TrackerKeySlot{65, 0.1f, 1, 1});
    WriteSlot(frame, kSlotFocusCell,
              TrackerCellSlot{pose.focus.column, pose.focus.row, pose.focus.column, pose.focus.row});
    WriteSlot(frame, kSlotTypingGaze, TypingGazeSlot{pose.gazeX, pose.gazeY, 1, 1});
    WriteSlot(frame, kSlotFocusTravel, TrackerTravelSlot{pose.focus.column, pose.focus.row, 1, 1});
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

constexpr int kLongHairParameter = 17;  // CAT_HEAD_LONG_HAIR

struct NamedPose {
  std::string name;  // file name without ".png"
  ScenePose pose;
};

inline ScenePose TypingPose(const PoseKey& left, const PoseKey& right, const PoseKey& focus) {
  ScenePose pose;
  pose.left = left;
  pose.right = right;
  pose.focus = focus;
  return pose;
}

// Shape parameter `index` at its minimum or maximum, the others at their defaults.
inline Shape ShapeAtExtreme(int index, bool maximum) {
  Shape shape = DefaultShape();
  shape[index] = maximum ? kShapeParameters[index].maximum : kShapeParameters[index].minimum;
  return shape;
}

// The reference set: the main poses, the three cameras, both coats and both ends of every shape
// parameter.
inline std::vector<NamedPose> ReferencePoses() {
  std::vector<NamedPose> poses;
  poses.push_back({"pose-idle", ScenePose{}});
  // the cat's left paw takes the keys on the keyboard's left (the screen's right)
  poses.push_back({"pose-typing-left", TypingPose({true, 2.25f, 3.5f, false, true}, {true, 6.875f, 5.5f, true, false},
                                                  {true, 2.25f, 3.5f})});
  poses.push_back({"pose-typing-right", TypingPose({true, 4.75f, 3.5f, true, false}, {true, 10.75f, 3.5f, false, true},
                                                   {true, 10.75f, 3.5f})});
  ScenePose petting;
  petting.headPet = {0.9f, 0.6f, 0.3f, 1};
  petting.petAnchor = {-40, -100, 0.9993908f, -0.0348995f};
  petting.petBodyPose = {835, 239.4f, 0, 1};
  petting.petFacePose = {0, 0.3f, 0, 0};
  poses.push_back({"pose-petting", petting});
  ScenePose scratching;
  scratching.reaction = {0.45f, 1, 1, 0};
  poses.push_back({"pose-scratching", scratching});
  ScenePose blinking;
  blinking.blink = 1;
  poses.push_back({"pose-blinking", blinking});
  ScenePose farLeft, farRight;
  farLeft.gazeX = -3, farLeft.gazeY = 0.6f;
  farRight.gazeX = 4, farRight.gazeY = 0.6f;
  poses.push_back({"pose-pointer-far-left", farLeft});
  poses.push_back({"pose-pointer-far-right", farRight});
  ScenePose onMouse;
  onMouse.onMouse = 1;
  onMouse.mouseX = -8, onMouse.mouseY = 5;
  poses.push_back({"pose-on-the-mouse", onMouse});
  ScenePose normal, whole, face;
  whole.width = whole.height = face.width = face.height = 640;
  whole.cameraMode = kCameraWholeCat;
  face.cameraMode = kCameraFace;
  poses.push_back({"camera-0-normal", normal});
  poses.push_back({"camera-1-whole-cat", whole});
  poses.push_back({"camera-2-face", face});
  ScenePose longHair, shortHair;
  longHair.shape = ShapeAtExtreme(kLongHairParameter, true);
  shortHair.shape = ShapeAtExtreme(kLongHairParameter, false);
  poses.push_back({"coat-long-hair", longHair});
  poses.push_back({"coat-short-hair", shortHair});
  for (int i = 0; i < kShapeParameterCount; ++i)
    for (const bool maximum : {false, true}) {
      ScenePose pose;
      pose.shape = ShapeAtExtreme(i, maximum);
      poses.push_back({std::string("shape-") + kShapeParameters[i].key + (maximum ? "-max" : "-min"), pose});
    }
  return poses;
}

// Renders every reference pose with the pet's renderer and active skin into outDir/<name>.png; the
// pet lays out its stage afresh on its next frame. Throws HResultError on failure.
void WriteReferencePoses(PetState& pet, const std::string& outDir);
