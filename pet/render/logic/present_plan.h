#pragma once
// Which parts of the window a present must show: the whole window, or only the rectangles where
// the frame or the floating labels over it changed since the previous present. And where a
// presented frame is drawn: into the frame texture, or straight into the window's back buffer.
#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"
#include "pet/render/logic/change_boxes.h"

struct PresentPlan {
  bool whole = true;
  ChangeBoxes regions;  // when not whole; none at all when nothing on screen changes
};

// changed: where the frame changed since the last present, null when it may have changed
// anywhere. labelsNow, labelsBefore: what the labels cover in this present and covered in the
// previous one (empty rectangles when none). regionsPossible: the surface can show rectangles
// and the frame fills the window as it did at the last present.
PresentPlan PlanPresent(const ChangeBoxes* changed, const Int4& labelsNow, const Int4& labelsBefore, int width,
                        int height, bool regionsPossible);

// Every pass draws into the frame texture, and a present copies the changed rectangles from it
// into the window's back buffer. A frame shown by rectangles alone, with no label over the
// window now or at the last present, is drawn straight into the window's back buffer instead:
// that saves the copy, which on a software rasteriser is a second pass over the framebuffer
// waking every rasteriser thread. The texture then lags behind inside those rectangles; before
// anything draws into it or reads it, the last such frame is drawn into it over them. The
// window's back buffer is never read: only what was just drawn into it is shown.
struct WindowFrameState {
  Int4 textureBehind;  // around every rectangle drawn into the window only; empty when none
  Frame lastFrame{};   // the last frame drawn into the window

  // present: the present planned for this frame (PlanPresent).
  static bool DrawIntoWindow(const PresentPlan& present, const Int4& labelsNow, const Int4& labelsBefore);
  void DrewIntoWindow(const ChangeBoxes& regions);
  bool TextureBehind() const { return textureBehind.z > textureBehind.x && textureBehind.w > textureBehind.y; }
  void TextureCaughtUp() { textureBehind = Int4{}; }
  void Reset() { *this = WindowFrameState{}; }
};
