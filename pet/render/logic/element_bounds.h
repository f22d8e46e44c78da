#pragma once
// Where each element of the normal scene can paint in a frame: a pixel box around the region
// outside which the element's painter returns at once and leaves the pixel as it was. A pixel
// outside every box of a frame comes out of the scene transparent, so shading the scene only
// inside the boxes, over a cleared frame, gives the same picture as shading it everywhere. The
// boxes follow the frame's shape values, pose and camera; they hold for any camera.
//
// Also the posed geometry the change boxes share: the head's placement and the forelegs' pose as
// the scene shaders compute them, and stage rectangles as pixel boxes.
#include <vector>

#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"
#include "pet/render/logic/stage_layout.h"

// The scene's elements in the order it paints them.
enum SceneElement : int {
  kElementGroundShadow = 0,
  kElementTail,
  kElementBody,
  kElementHindLegs,
  kElementKeyboard,
  kElementMouse,
  kElementPaws,  // both forelegs and the shadows of raised paws
  kElementRuff,
  kElementHead,
  kSceneElementCount,
};

using ElementMask = unsigned;
constexpr ElementMask ElementBit(SceneElement element) { return 1u << element; }
constexpr ElementMask kAllElements = (1u << kSceneElementCount) - 1;

struct ElementBox {
  Int4 box;  // left, top, right, bottom (exclusive) in window pixels, top-left origin
  SceneElement element;
};

// The boxes of every element the normal scene (not petting, not the reaction) draws in this frame,
// for a frame drawn without valid layers. A few pixels of safety on every side cover the
// difference between this float arithmetic and the shaders'. A frame with values that are not
// finite gets the whole window for every element.
// Boxes that are empty after clamping to the window are left out.
std::vector<ElementBox> ElementBoxesOf(const Frame& frame);

// Shared posed geometry.

// Window-pixel bounds collected point by point.
struct PixelBounds {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool finite = true;  // every point added was finite
  void Add(Point2 p);
};

// Pixels added around a computed box, for the rounding of the shaders' float mapping.
constexpr int kSafetyPixels = 3;

// The bounds widened by the safety pixels, rounded outwards and clamped to the window. The result
// is empty (right <= left) when the bounds miss the window; a point that was not finite gives the
// whole window.
Int4 PixelBox(const Frame& frame, const PixelBounds& bounds);

// The pixel box of a rectangle of stage points.
Int4 PixelBoxOfStage(const Frame& frame, float x0, float y0, float x1, float y1);

Point2 StageFromCamera(Point2 camera);

// The head's pose as the scene shaders compute it outside petting and reactions.
struct HeadPlacement {
  float scale;
  Point2 centre;
  Point2 pivot;
  float angle;
  Point2 face;
};

HeadPlacement HeadOf(const Frame& frame);

// A point in head units to stage units.
Point2 StageOfHead(const HeadPlacement& head, Point2 h);

// Everything the head painter can reach in its pose: it returns at once outside 280 head units to
// either side, 300 above and 190 below the head's centre.
Int4 PosedHeadBox(const Frame& frame);

// A foreleg as the scene shaders pose it: shoulder, mitten, the shadow under it and how far it is
// lifted; index 0 is the cat's left paw, 1 its right paw, which may rest on the computer mouse.
struct PawPose {
  Point2 shoulder, paw, shadow;
  float lift;
};

PawPose PawOf(const Frame& frame, int index);

// The leg painter returns outside 72 paw-size units around shoulder and mitten.
Int4 PawBox(const Frame& frame, int index);

// Where the soft shadow of a raised paw can fall; empty while the paw is on the keys.
Int4 PawShadowBox(const Frame& frame, int index);

// Camera point of a keyboard cell (column, row position), as the keyboard painter projects it.
Point2 CameraFromCell(float column, float row);
