#pragma once
// The rectangles a frame of the normal scene drawn without layers is shaded in: the union of its
// elements' boxes (element_bounds.h) cut into disjoint rectangles, each covered all through by the
// same boxes and knowing their elements, so that it can be shaded by a scene build with only
// those. The rest of the frame stays cleared, which is what the scene would paint there.
#include <vector>

#include "pet/base/float4.h"
#include "pet/render/logic/element_bounds.h"

struct ShadeRegion {
  Int4 box;               // left, top, right, bottom (exclusive), top-left origin
  ElementMask elements;   // the elements whose boxes cover it
};

// The software rasteriser shades blocks of 4 x 4 pixels counted from the frame's bottom-left
// corner, a block at a box's edge in full: every box is first widened to whole blocks, so that no
// block is shaded for two rectangles. Regions come out row band by row band, top first.
std::vector<ShadeRegion> ShadeRegionsOf(const std::vector<ElementBox>& elements, int width, int height);

long long AreaOf(const std::vector<ShadeRegion>& regions);
