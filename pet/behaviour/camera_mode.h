#pragma once
// What the camera frames (nativeCamera.w of the frame block): the pet at its desk, the whole cat,
// or its face.
enum CameraMode : int {
  kCameraNormal = 0,
  kCameraWholeCat = 1,
  kCameraFace = 2,
};
