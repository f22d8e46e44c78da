/*
 * Turns queued key presses into floating labels, and the labels into window rectangles. Flush
 * places each label over its key's cell in a ring of five slots, and Quads works out the pose of a
 * filled slot from its age alone, so no motion is stepped from frame to frame. The layer transform
 * is the part tied to the frame: FollowFrame has to refresh it before Quads when the camera or
 * window size changes.
 */
#include "pet/behaviour/key_ink_labels.h"

#include <algorithm>
#include <limits>

#include "pet/behaviour/key_cell_table.h"

namespace {
constexpr double kLayerUnit = 1.48;  // camera units per layer unit
constexpr double kScaleTimes[5] = {0, 0.09, 0.17, 0.245, 0.32};
constexpr double kScaleX[5] = {1.06, 1.14, 1.035, 0.985, 1.0};
constexpr double kScaleY[5] = {0.58, 1.33, 0.9, 1.045, 1.0};
constexpr double kScaleFactor = 0.96;
constexpr double kFadeInEnd = 0.055;
constexpr double kFadeOutStart = 0.34;
constexpr double kRightDriftFrom = 892;  // camera x from which labels drift to the right

// Smooth steps between the keyframes, each segment easing in and out.
double Keyframes(const double (&values)[5], double age) {
  if (age >= kScaleTimes[4]) return kScaleFactor * values[4];
  if (age <= 0) return kScaleFactor * values[0];
  int i = 0;
  while (age >= kScaleTimes[i + 1]) ++i;
  // At age 0.13, halfway from 0.09 to 0.17, u is 0.5 and KeyInkScaleX gives 0.96 * 1.0875 = 1.044.
  const double u = (age - kScaleTimes[i]) / (kScaleTimes[i + 1] - kScaleTimes[i]);
  return kScaleFactor * (values[i] + (values[i + 1] - values[i]) * (3 * u * u - 2 * u * u * u));
}
}  // namespace

double KeyInkScaleX(double age) { return Keyframes(kScaleX, age); }
double KeyInkScaleY(double age) { return Keyframes(kScaleY, age); }

double KeyInkOpacity(double age) {
  if (age <= 0 || age >= kKeyInkLifetime) return 0;
  if (age < kFadeInEnd) {
    // Rises fast and levels off: at age 0.0275 rest is 0.5 and the opacity already 0.75.
    const double rest = 1 - age / kFadeInEnd;
    return 1 - rest * rest;
  }
  if (age < kFadeOutStart) return 1;
  const double s = (age - kFadeOutStart) / (kKeyInkLifetime - kFadeOutStart);
  return 1 - 3 * s * s + 2 * s * s * s;
}

KeyInkLabel MakeKeyInkLabel(CameraPoint point, const GlyphCell& cell, std::uint32_t counter, double startTime) {
  KeyInkLabel label;
  label.cell = cell;
  label.startX = point.x / kLayerUnit - cell.width * 0.5;
  // y runs downwards, so this puts the bottom of the box 22 camera units above the key's point.
  label.startY = (point.y - 22) / kLayerUnit - cell.height;
  // The remainder is 0 to 38, so the drift is 53 to 91 units and varies by label: counters 0, 1
  // and 2 give 53, 70 and 87.
  const double drift = (counter * 17u) % 39u + 53;
  label.drift = point.x >= kRightDriftFrom ? drift : -drift;
  label.rise = ((counter * 11u) % 29u + 140) * 0.7;
  label.startTime = startTime;
  return label;
}

KeyInkPose KeyInkPoseAt(const KeyInkLabel& label, double age) {
  const double t = std::clamp(age, 0.0, kKeyInkLifetime);
  const double life = kKeyInkLifetime;
  KeyInkPose pose;
  // The weights 0.25 and 0.75 add up to the full drift at the end of life, most of it late: at
  // half life 0.3125 is covered. The rise does the reverse, with 0.75 covered by then and no speed
  // left at the end.
  pose.x = label.startX + (0.25 * label.drift / life) * t + (0.75 * label.drift / (life * life)) * t * t;
  pose.y = label.startY - (2 * label.rise / life) * t + (label.rise / (life * life)) * t * t;
  pose.scaleX = KeyInkScaleX(age);
  pose.scaleY = KeyInkScaleY(age);
  pose.opacity = KeyInkOpacity(age);
  return pose;
}

KeyInkLayerTransform KeyInkLayerTransformFor(const Frame& frame) {
  // A camera point at nativeCamera.y and nativeCamera.z lands in the middle of the window.
  const double s = frame.nativeCamera.x;
  return {s * kLayerUnit, frame.resolution.x / 2 - s * frame.nativeCamera.y,
          frame.resolution.y / 2 - s * frame.nativeCamera.z};
}

int KeyInkLabels::Flush(KeyInkQueue& queue, const KeyboardLayout& layout, const Frame& frame, double now) {
  int made = 0;
  for (const KeyInkEntry& entry : queue.Entries()) {
    const int glyph = KeyLabel(entry.virtualKey, entry.shift, layout);
    // A key without a glyph takes neither a slot nor a label number.
    if (glyph < 0) continue;
    const CameraPoint point = ProjectKeyCellCode(KeyCellCode(entry.virtualKey));
    slots_[counter_ % kKeyInkSlots] = MakeKeyInkLabel(point, GlyphCellTable[glyph], counter_, now);
    ++counter_;
    ++made;
  }
  queue.Clear();
  FollowFrame(frame);
  return made;
}

// Follows the camera as well as the window size, so labels stay over their keys when either changes.
void KeyInkLabels::FollowFrame(const Frame& frame) { transform_ = KeyInkLayerTransformFor(frame); }

void KeyInkLabels::Clear() {
  slots_ = {};
  counter_ = 0;
}

int KeyInkLabels::Quads(double now, std::array<KeyInkQuad, kKeyInkSlots>& quads) const {
  int count = 0;
  // Oldest first: the slot the counter points at is the next to be reused. Drawn in this order,
  // every new label lies over the older ones it meets.
  for (std::size_t i = 0; i < kKeyInkSlots; ++i) {
    // With counter_ at 7 the order is slots 2, 3, 4, 0, 1, holding labels 2 to 6.
    const std::optional<KeyInkLabel>& label = slots_[(counter_ + i) % kKeyInkSlots];
    if (!label) continue;
    const KeyInkPose pose = KeyInkPoseAt(*label, now - label->startTime);
    // Faded labels stay in their slots until overwritten or cleared; the zero opacity keeps them
    // out.
    if (pose.opacity <= 0) continue;
    const GlyphCell& cell = label->cell;
    // The glyph box scaled about its bottom centre, then offset, then into window pixels.
    const double centreX = cell.width * 0.5, bottom = cell.height;
    const auto pixelX = [&](double localX) {
      return static_cast<float>(transform_.scale * (pose.x + centreX + (localX - centreX) * pose.scaleX) +
                                transform_.translateX);
    };
    // The bottom edge stays put while the top moves: with height 50 and scaleY 0.96 the top is 2
    // units below pose.y.
    const auto pixelY = [&](double localY) {
      return static_cast<float>(transform_.scale * (pose.y + bottom + (localY - bottom) * pose.scaleY) +
                                transform_.translateY);
    };
    KeyInkQuad& quad = quads[count++];
    quad.left = pixelX(0);
    quad.right = pixelX(cell.width);
    quad.top = pixelY(0);
    quad.bottom = pixelY(cell.height);
    quad.atlasLeft = cell.x;
    quad.atlasTop = cell.y;
    quad.atlasRight = static_cast<float>(cell.x + cell.width);
    quad.atlasBottom = static_cast<float>(cell.y + cell.height);
    quad.opacity = static_cast<float>(pose.opacity);
  }
  return count;
}

double KeyInkLabels::EndTime() const {
  double end = -std::numeric_limits<double>::infinity();
  for (const std::optional<KeyInkLabel>& label : slots_)
    if (label) end = std::max(end, label->startTime + kKeyInkLifetime);
  return end;
}
