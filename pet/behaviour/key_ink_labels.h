#pragma once
// The floating key labels: five slots used in turn, each label rising, drifting sideways and
// fading out within 0.68 s of the moment it was made. Positions are in layer units (1.48 camera
// units); the layer transform maps them to window pixels.
#include <array>
#include <cstdint>
#include <optional>

#include "pet/behaviour/frame.h"
#include "pet/behaviour/key_cell_projection.h"
#include "pet/behaviour/key_glyph_cells.h"
#include "pet/behaviour/key_ink_queue.h"
#include "pet/behaviour/key_label.h"

constexpr double kKeyInkLifetime = 0.68;
constexpr std::size_t kKeyInkSlots = 5;

// The animation curves, by age in seconds since the label was made.
double KeyInkScaleX(double age);
double KeyInkScaleY(double age);
double KeyInkOpacity(double age);

struct KeyInkLabel {
  GlyphCell cell;
  double startX = 0;  // the glyph box's top-left corner at age 0, layer units
  double startY = 0;
  double drift = 0;  // horizontal travel over the lifetime, signed (positive: to the right)
  double rise = 0;   // upward travel over the lifetime
  double startTime = 0;
};

// A label made for the glyph over camera point `point`; `counter` is the running label number.
KeyInkLabel MakeKeyInkLabel(CameraPoint point, const GlyphCell& cell, std::uint32_t counter, double startTime);

struct KeyInkPose {
  double x = 0;  // the glyph box's offset, layer units
  double y = 0;
  double scaleX = 1;  // about the glyph's bottom centre
  double scaleY = 1;
  double opacity = 0;
};

KeyInkPose KeyInkPoseAt(const KeyInkLabel& label, double age);

// Layer units to window pixels: pixel = scale · unit + translation.
struct KeyInkLayerTransform {
  double scale = 1;
  double translateX = 0;
  double translateY = 0;
  friend bool operator==(const KeyInkLayerTransform&, const KeyInkLayerTransform&) = default;
};

KeyInkLayerTransform KeyInkLayerTransformFor(const Frame& frame);

// One label as a window-pixel rectangle showing an atlas rectangle (pixels of the atlas).
struct KeyInkQuad {
  float left = 0, top = 0, right = 0, bottom = 0;
  float atlasLeft = 0, atlasTop = 0, atlasRight = 0, atlasBottom = 0;
  float opacity = 0;
};

class KeyInkLabels {
 public:
  // A label for every queued key that has one, made at `now`; empties the queue. Returns how many
  // labels were made.
  int Flush(KeyInkQueue& queue, const KeyboardLayout& layout, const Frame& frame, double now);
  // Keeps the layer transform on the window size and camera of this frame.
  void FollowFrame(const Frame& frame);
  // Removes all labels and restarts the label counter.
  void Clear();

  // The labels still visible at `now`, oldest first (the order they are drawn in).
  int Quads(double now, std::array<KeyInkQuad, kKeyInkSlots>& quads) const;
  // The time the last label has faded out; earlier than any `now` when none shows.
  double EndTime() const;
  std::uint32_t Counter() const { return counter_; }
  const std::optional<KeyInkLabel>& Slot(std::size_t index) const { return slots_[index]; }

 private:
  std::array<std::optional<KeyInkLabel>, kKeyInkSlots> slots_;
  std::uint32_t counter_ = 0;
  KeyInkLayerTransform transform_;
};
