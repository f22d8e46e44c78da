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
  std::vector<Span> spans;
  for (std::size_t e = 0; e + 1 < rows.size(); ++e) {
    const int top = rows[e], bottom = rows[e + 1];
    spans.clear();
    for (const ElementBox& b : boxes)
      if (b.box.y <= top && b.box.w >= bottom) spans.push_back(Span{b.box.x, b.box.z, ElementBit(b.element)});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::size_t merged = 0;
    for (const Span& span : spans) {
      if (merged > 0 && span.left <= spans[merged - 1].right) {
        spans[merged - 1].right = std::max(spans[merged - 1].right, span.right);
        spans[merged - 1].elements |= span.elements;
      } else {
        spans[merged++] = span;
      }
    }
    spans.resize(merged);
    for (const Span& s : spans) {
      auto above = std::find_if(result.begin(), result.end(), [&](const ShadeRegion& r) {
        return r.box.w == top && r.box.x == s.left && r.box.z == s.right && r.elements == s.elements;
      });
      if (above != result.end()) above->box.w = bottom;
      else result.push_back(ShadeRegion{{s.left, top, s.right, bottom}, s.elements});
    }
  }
  return result;
}
