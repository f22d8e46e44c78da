#pragma once
// Fits the stage (the drawing's own space) into the window: the camera, the layer
// rectangles and the head rectangle, and the rectangles of partial redraws.
#include <cstddef>
#include <cstdint>

#include "pet/base/float4.h"
#include "pet/behaviour/camera_mode.h"
#include "pet/behaviour/frame.h"

// A rectangle of window pixels as the layout hands it out: origin top-left, then its size.
struct LayoutRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

enum StageRectIndex : int {
  kRectGroundShadow = 0,
  kRectHindLegs = 1,
  kRectKeyboard = 2,
  kRectRestingMouse = 3,
  kRectHead = 4,
};

struct StageLayout {
  std::int32_t layered = 0;  // 1 when layered rendering is on (camera mode 0)
  LayoutRect rects[5];        // ground shadow, hind legs, keyboard, resting mouse, head
  friend bool operator==(const StageLayout&, const StageLayout&) = default;
};

static_assert(sizeof(StageLayout) == 84);
static_assert(offsetof(StageLayout, rects) == 4);

struct Point2 {
  float x = 0, y = 0;
};

// Stage point to camera space: stage (835, 728) is camera (792, 798), and camera units are
// stage units scaled by 1.2.
Point2 StageToCamera(Point2 stage);

// Camera-space point to window pixels (top-left origin) through nativeCamera and resolution.
Point2 StageToPixel(const Frame& frame, Point2 camera);

// Computes the camera for the window size and the camera mode the caller put into
// nativeCamera.w; writes resolution and nativeCamera and fills the layout record.
void FitStage(Frame& frame, int width, int height, StageLayout& layout);

// Converts the box to a pixel rectangle and stores it as rect `index` of the layout. With
// `stage` set the corners are stage points, otherwise camera points.
void StageRect(const Frame& frame, int index, float x0, float y0, float x1, float y1, bool stage,
               StageLayout& layout);

// The pixel rectangle around the tail's dirty box (left, top, right, bottom).
Int4 TailRect(const Frame& frame);

// Top pixel row of the band under the paws; the band runs from there to the bottom edge.
std::int32_t PawBandTop(const Frame& frame);
