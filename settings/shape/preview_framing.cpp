/*
 * Turns a part name into a camera number and a display area into a bounded, square render size.
 */
#include "settings/shape/preview_framing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinSide = 640;
constexpr int kSideMultiple = 32;

}  // namespace

int CameraForPart(const QString& part) {
  const bool face = part == u"眼睛" || part == u"耳朵" || part == u"鼻口";
  return face ? kFaceCamera : kWholeCatCamera;
}

int PreviewPixelSide(double width, double height, double scale, int largestSide) {
  const double pixels = std::min(width, height) * (scale > 0 ? scale : 1.0);
  // A 600 × 500 area at scale 1.5 needs 750 pixels and gets 768.
  const double rounded = std::ceil(pixels / kSideMultiple) * kSideMultiple;
  // Keeps the clamp's bounds in order when largestSide is below 640.
  const int upper = std::max(kMinSide, largestSide);
  return static_cast<int>(std::clamp(rounded, double(kMinSide), double(upper)));
}
