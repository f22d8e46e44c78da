/*
 * Fits the camera to the window and turns areas of the scene into pixel rectangles. Points go from
 * stage to camera units through StageToCamera and on to pixels through the scale and centre held
 * in the frame. FitStage has to run first for a window size, because it writes the resolution and
 * nativeCamera that StageToPixel, StageRect, TailRect and PawBandTop read. Rectangles are widened
 * by margins and rounded outwards before they are limited to the window.
 */
#include "pet/render/logic/stage_layout.h"

#include <algorithm>
#include <cmath>

// Every computation here is in 32-bit floats on purpose: the shaders invert the same mapping,
// and the rectangles must cover exactly the pixels they shade.
namespace {

// The scale is pixels per camera unit, and the two centres are the camera point that lands in the
// middle of the window.
struct Camera {
  float scale;
  float xCentre;
  float yCentre;
  float storedMode;
};

// A plain cast rounds towards zero, which would turn -0.5 into 0 instead of -1.
std::int32_t FloorToInt(float v) { return static_cast<std::int32_t>(std::floor(v)); }
std::int32_t CeilToInt(float v) { return static_cast<std::int32_t>(std::ceil(v)); }

// v clamped to the pixel indices 0..size - 1 (0 for an empty window).
std::int32_t ClampToPixels(std::int32_t v, std::int32_t size) {
  // std::clamp needs an upper bound no smaller than the lower one, hence the inner max.
  return std::clamp(v, 0, std::max(size - 1, 0));
}

// Bottom of the cat in camera units (the lowest point the fit keeps in view).
float StageBottom(const Frame& frame) {
  const Float4* s = frame.nativeShape;
  const float h = (s[0].w - 1.0f) * 300.0f;
  const float spread = 0.78f * std::max(1.0f - s[2].y, 0.0f) + 0.62f * std::max(s[1].w - 1.0f, 0.0f) +
                       1.18f + 0.0586066f;
  // With every shape factor at 1 this comes to about -165.9, which FitToHeight puts on pixel row 0
  // as long as its centre stays below the cap.
  return (427.0f - 162.0f * s[0].x - 51.6f - h - 728.0f - 225.0f * s[0].x * spread) * 1.2f + 798.0f -
         12.0f;
}

Camera FitToHeight(float width, float height, float bottom, float fitWidth, float storedMode) {
  const float scale = std::min(height / (std::max(-bottom, 117.92003f) + 1024.0f), width / fitWidth);
  // The cap is the midpoint of -117.92 and 1024, the shortest range the scale allows for; when the
  // width limits the scale, spare height does not push the centre past it.
  const float yCentre = std::min(height * 0.5f / scale + bottom, 453.03998f);
  return {scale, 768.0f, yCentre, storedMode};
}

Camera FitFace(const Frame& frame, float width, float height, float bottom) {
  const Float4* s = frame.nativeShape;
  const float h = (s[0].w - 1.0f) * 300.0f;
  const float top = (375.4f - h - 728.0f + 32.0f) * 1.2f + 798.0f;
  const float scale = std::min(width / (820.0f * s[0].x), height / (top - (bottom - 14.0f)));
  return {scale, 792.0f, ((bottom - 14.0f) + top) * 0.5f, 2.0f};
}

Camera ComputeCamera(const Frame& frame, int mode, float width, float height) {
  const float bottom = StageBottom(frame);
  switch (mode) {
    case kCameraWholeCat:
      return FitToHeight(width, height, bottom, 1182.72f, 0.0f);
    case kCameraFace:
      return FitFace(frame, width, height, bottom);
    default:
      return FitToHeight(width, height, bottom, 1536.0f, static_cast<float>(mode));
  }
}

void FillRects(const Frame& frame, StageLayout& layout) {
  const Float4* s = frame.nativeShape;
  StageRect(frame, kRectGroundShadow, 608.0f, 700.0f, 1066.0f, 740.0f, true, layout);

  // Shape values away from 1 in either direction widen the box: an s[3].z of 1.1 alone adds 8
  // stage units on each side.
  const float a = 80.0f * std::abs(s[3].z - 1.0f) + 150.0f * std::abs(s[0].z - 1.0f);
  StageRect(frame, kRectHindLegs, 620.0f - a, 484.0f - a, 1051.0f + a, 729.0f + a, true, layout);

  // These coordinates are in camera units already, so the stage conversion is turned off.
  StageRect(frame, kRectKeyboard, 458.1565f, 800.0f, 1172.21f, 1010.0f, false, layout);
  StageRect(frame, kRectRestingMouse, 304.1565f, 767.0f, 486.1565f, 924.0f, false, layout);

  const float h = (s[0].w - 1.0f) * 300.0f;
  const float c = 225.0f * s[0].x * 1.034f;
  const float sine = std::sin(0.23f);
  const float hw = (1.33f * sine + 1.82f) * c + 105.0f;
  const float hh = (1.82f * sine + 1.64f) * c + 95.0f;
  // Runs from 0 at an s[0].y of 1 up to 1 at 0.78 and below; 0.89 gives 0.5.
  const float t = std::clamp((1.0f - s[0].y) / 0.22f, 0.0f, 1.0f);
  const float f = ((0.085f * t + 0.445f) * 225.0f * 0.794f * t - 162.0f) * s[0].x + 375.4f - h;
  StageRect(frame, kRectHead, 835.0f - hw, f - hh, 835.0f + hw, f + hh, true, layout);
}

}  // namespace

Point2 StageToCamera(Point2 stage) {
  return {(stage.x - 835.0f) * 1.2f + 792.0f, (stage.y - 728.0f) * 1.2f + 798.0f};
}

Point2 StageToPixel(const Frame& frame, Point2 camera) {
  const Float4& cam = frame.nativeCamera;
  return {(camera.x - cam.y) * cam.x + frame.resolution.x / 2.0f,
          (camera.y - cam.z) * cam.x + frame.resolution.y / 2.0f};
}

void FitStage(Frame& frame, int width, int height, StageLayout& layout) {
  // The mode is read before nativeCamera is overwritten; a later call on the same frame reads the
  // stored mode instead.
  const int mode = static_cast<int>(frame.nativeCamera.w);
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const Camera camera = ComputeCamera(frame, mode, w, h);
  frame.resolution = {w, h, 1.0f, 0.0f};
  frame.nativeCamera = {camera.scale, camera.xCentre, camera.yCentre, camera.storedMode};
  layout.layered = mode == kCameraNormal ? 1 : 0;
  FillRects(frame, layout);
}

void StageRect(const Frame& frame, int index, float x0, float y0, float x1, float y1, bool stage,
               StageLayout& layout) {
  Point2 p0{x0, y0};
  Point2 p1{x1, y1};
  if (stage) {
    p0 = StageToCamera(p0);
    p1 = StageToCamera(p1);
  }
  const float scale = frame.nativeCamera.x;
  const float xCentre = frame.nativeCamera.y;
  const float yCentre = frame.nativeCamera.z;
  const float w = frame.resolution.x;
  const float h = frame.resolution.y;
  const float margin = 14.4f * scale + 6.0f;

  // Left and top go down to an even pixel: 13.7 becomes 12.
  std::int32_t left = 2 * FloorToInt(((p0.x - xCentre) * scale + w / 2.0f - margin) / 2.0f);
  std::int32_t top = 2 * FloorToInt(((p0.y - yCentre) * scale + h / 2.0f - margin) / 2.0f);
  std::int32_t right = CeilToInt((p1.x - xCentre) * scale + w / 2.0f + margin);
  std::int32_t bottom = CeilToInt((p1.y - yCentre) * scale + h / 2.0f + margin);

  // The resting mouse may hang out of the window; its layer is placed, not clipped.
  if (index != kRectRestingMouse) {
    const std::int32_t width = static_cast<std::int32_t>(w);
    const std::int32_t height = static_cast<std::int32_t>(h);
    left = ClampToPixels(left, width);
    top = ClampToPixels(top, height);
    // In a window that is not empty this leaves at least one pixel, even for a box that lies
    // outside.
    right = std::min(width, std::max(right, left + 1));
    bottom = std::min(height, std::max(bottom, top + 1));
  }
  // Stored as width and height, whereas TailRect returns edges.
  layout.rects[index] = {left, top, right - left, bottom - top};
}

Int4 TailRect(const Frame& frame) {
  const Float4& dirty = frame.nativeTailDirty;
  // This margin is in stage units and scales with the camera; the 3 pixels added below do not.
  const float m = 26.0f * frame.nativeShape[4].x + 6.0f;
  const Point2 p0 = StageToPixel(frame, StageToCamera({dirty.x - m, dirty.y - m}));
  const Point2 p1 = StageToPixel(frame, StageToCamera({dirty.z + m, dirty.w + m}));
  const std::int32_t width = static_cast<std::int32_t>(frame.resolution.x);
  const std::int32_t height = static_cast<std::int32_t>(frame.resolution.y);
  const std::int32_t left = ClampToPixels(FloorToInt(p0.x) - 3, width);
  const std::int32_t top = ClampToPixels(FloorToInt(p0.y) - 3, height);
  const std::int32_t right = std::min(width, std::max(CeilToInt(p1.x) + 3, left + 1));
  const std::int32_t bottom = std::min(height, std::max(CeilToInt(p1.y) + 3, top + 1));
  return {left, top, right, bottom};
}

std::int32_t PawBandTop(const Frame& frame) {
  // Only values above 1 move the band up: 1.1 gives 170, while 0.9 stays at 200.
  const float stageY = 200.0f - 300.0f * std::max(frame.nativeShape[0].w - 1.0f, 0.0f);
  const Point2 pixel = StageToPixel(frame, StageToCamera({0.0f, stageY}));
  const std::int32_t height = static_cast<std::int32_t>(frame.resolution.y);
  return ClampToPixels(FloorToInt(pixel.y) - 8, height);
}
