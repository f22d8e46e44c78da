#pragma once
// Which parts of the window a present must show: the whole window, or only the rectangles where
// the frame or the floating labels over it changed since the previous present.
#include "pet/base/float4.h"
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
