/*
 * Compares two frames by value and reduces the differences to one redraw class. CompareFrames sets
 * the flags, then ClassifyFrameChange ranks them, with the everything flag overriding the others.
 * Nothing is remembered between calls, so the caller supplies both frames.
 */
#include "pet/render/logic/frame_change.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares bits, not values: identical NaNs match, while 0.0 and -0.0 count as a change.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Agitated(const Frame& f) { return ReadSlot(f, kSlotReaction).elapsed > 0 || f.headPet.w > 0; }

float Attention(const Frame& f) {
  return std::min(std::max(f.desktopGaze.z, 0.0f), Smoothstep(ReadSlot(f, kSlotMousePaw).onMouse));
}

bool PawsUnchanged(const Frame& p, const Frame& c) {
  const MouseButtonsSlot pb = ReadSlot(p, kSlotMouseButtons), cb = ReadSlot(c, kSlotMouseButtons);
  return SameBits(p.handData, c.handData) && pb.leftPress == cb.leftPress && pb.rightPress == cb.rightPress;
}

bool HeadUnchanged(const Frame& p, const Frame& c) {
  // The handData values read here are also covered by PawsUnchanged, so a difference in them sets
  // both flags and ends as kChangeAll.
  return SameBits(p.feedback[kSlotGazeSpring], c.feedback[kSlotGazeSpring]) &&
         p.clockInput.z == c.clockInput.z && p.clockInput.w == c.clockInput.w &&
         SameBits(p.desktopGaze, c.desktopGaze) && SameBits(p.eyeCursor, c.eyeCursor) &&
         SameBits(p.keyFocus, c.keyFocus) && SameBits(p.handData[2], c.handData[2]) &&
         SameBits(p.handData[6], c.handData[6]) && p.handData[0].z == c.handData[0].z &&
         p.handData[4].z == c.handData[4].z;
}

bool TailUnchanged(const Frame& p, const Frame& c) {
  return p.nativeTailMeta.x == c.nativeTailMeta.x && SameBits(p.nativeTailKnots, c.nativeTailKnots);
}

}  // namespace

FrameDifferences CompareFrames(const Frame& previous, const Frame& current) {
  FrameDifferences d;
  const MousePositionSlot pm = ReadSlot(previous, kSlotMousePosition);
  const MousePositionSlot cm = ReadSlot(current, kSlotMousePosition);
  // One agitated frame is enough: the first calm frame after a reaction is still redrawn whole.
  d.everything = Agitated(previous) || Agitated(current) || pm.offsetX != cm.offsetX || pm.offsetY != cm.offsetY ||
                 Attention(previous) != Attention(current);
  d.paws = !PawsUnchanged(previous, current);
  d.head = !HeadUnchanged(previous, current);
  d.tail = !TailUnchanged(previous, current);
  return d;
}

ChangeClass ClassifyFrameChange(const Frame& previous, const Frame& current) {
  const FrameDifferences d = CompareFrames(previous, current);
  if (d.everything) return kChangeAll;
  if (!d.paws && !d.head) return d.tail ? kChangeTailOnly : kChangeNothing;
  if (!d.paws) return d.tail ? kChangeAll : kChangeHead;
  // A tail moving along with the paws still gives kChangePaws; only the tail flag from
  // CompareFrames tells the two cases apart.
  if (!d.head) return kChangePaws;
  return kChangeAll;
}
