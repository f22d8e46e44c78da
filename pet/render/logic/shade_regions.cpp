#include "pet/render/logic/shade_regions.h"

#include <algorithm>

namespace {

constexpr int kBlock = 4;

int FloorToBlock(int v) { return v / kBlock * kBlock; }  // v >= 0
int CeilToBlock(int v) { return (v + kBlock - 1) / kBlock * kBlock; }

// Widened to whole blocks; rows are counted from the bottom for that.
Int4 ToBlocks(const Int4& box, int width, int height) {
  const int fromBottomLow = FloorToBlock(height - box.w), fromBottomHigh = CeilToBlock(height - box.y);
  return {FloorToBlock(box.x), std::max(height - fromBottomHigh, 0), std::min(CeilToBlock(box.z), width),
          height - fromBottomLow};
}

struct Span {
  int left, right;
  ElementMask elements;
};

// The band's columns cut at every edge of the boxes covering it, each piece with the elements
// covering it all; neighbouring pieces with the same elements are one span.
std::vector<Span> SpansOf(const std::vector<ElementBox>& boxes, int top, int bottom) {
  std::vector<int> columns;
  for (const ElementBox& b : boxes)
    if (b.box.y <= top && b.box.w >= bottom) {
      columns.push_back(b.box.x);
      columns.push_back(b.box.z);
    }
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  std::vector<Span> spans;
  for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
    const int left = columns[c], right = columns[c + 1];
    ElementMask elements = 0;
    for (const ElementBox& b : boxes)
      if (b.box.y <= top && b.box.w >= bottom && b.box.x <= left && b.box.z >= right) elements |= ElementBit(b.element);
    if (elements == 0) continue;
    if (!spans.empty() && spans.back().right == left && spans.back().elements == elements) spans.back().right = right;
    else spans.push_back(Span{left, right, elements});
  }
  return spans;
}

}  // namespace

long long AreaOf(const std::vector<ShadeRegion>& regions) {
  long long area = 0;
  for (const ShadeRegion& region : regions) {
    const Int4& b = region.box;
    area += static_cast<long long>(b.z - b.x) * (b.w - b.y);
  }
  return area;
}

std::vector<ShadeRegion> ShadeRegionsOf(const std::vector<ElementBox>& elements, int width, int height) {
  std::vector<ShadeRegion> result;
  if (width <= 0 || height <= 0) return result;
  std::vector<ElementBox> boxes;
  std::vector<int> rows;
  for (const ElementBox& element : elements) {
    boxes.push_back(ElementBox{ToBlocks(element.box, width, height), element.element});
    rows.push_back(boxes.back().box.y);
    rows.push_back(boxes.back().box.w);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  // Each band between two neighbouring edges is covered by the same boxes all through; its spans
  // continue the rectangles ending on the band's top row that have the same columns and elements.
  for (std::size_t e = 0; e + 1 < rows.size(); ++e) {
    const int top = rows[e], bottom = rows[e + 1];
    for (const Span& s : SpansOf(boxes, top, bottom)) {
      auto above = std::find_if(result.begin(), result.end(), [&](const ShadeRegion& r) {
        return r.box.w == top && r.box.x == s.left && r.box.z == s.right && r.elements == s.elements;
      });
      if (above != result.end()) above->box.w = bottom;
      else result.push_back(ShadeRegion{{s.left, top, s.right, bottom}, s.elements});
    }
  }
  return result;
}
