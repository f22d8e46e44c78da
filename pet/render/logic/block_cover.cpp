/*
 * Keeps one flag per block of the extent and turns the marked ones into a few rectangles. MarkBox
 * and MarkDisc translate window pixels, whose rows count down, into grid cells, whose rows count
 * up, and MarkCells clips and sets them. Cover builds running sums once, so counting any rectangle
 * takes four lookups. It then repeatedly applies the cut that saves most among all current
 * rectangles, until none pays or the limit is reached, and translates the cells back to window
 * pixels.
 */
#include "pet/render/logic/block_cover.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBlock = BlockMask::kBlock;

// Grid cells [c0, c1) x [r0, r1).
struct CellRect {
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  bool Empty() const { return c1 <= c0 || r1 <= r0; }
  long long Cells() const { return Empty() ? 0 : static_cast<long long>(c1 - c0) * (r1 - r0); }
};

// Counts of marked cells of any rectangle, by running sums.
class Counts {
 public:
  // One extra row and column of zeros spare the edges a special case: At(c, r) counts the marked
  // cells left of c and below r.
  Counts(const std::vector<unsigned char>& marked, int columns, int rows)
      : columns_(columns), sums_(static_cast<std::size_t>(columns + 1) * (rows + 1), 0) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        At(c + 1, r + 1) = marked[static_cast<std::size_t>(r) * columns + c] + At(c, r + 1) + At(c + 1, r) - At(c, r);
  }

  // The corner subtracted twice is added back. In a fully marked 3 x 3 grid, cells [1, 3) x [1, 3)
  // give 9 - 3 - 3 + 1 = 4.
  long long Of(const CellRect& cells) const {
    return At(cells.c1, cells.r1) - At(cells.c0, cells.r1) - At(cells.c1, cells.r0) + At(cells.c0, cells.r0);
  }

  // The smallest rectangle inside `cells` holding all of its marked cells; empty when none.
  CellRect Tighten(CellRect cells) const {
    // Returning here when nothing is marked is what lets the loops below end: each one stops at a
    // marked cell.
    if (cells.Empty() || Of(cells) == 0) return CellRect{};
    while (Of({cells.c0, cells.r0, cells.c0 + 1, cells.r1}) == 0) ++cells.c0;
    while (Of({cells.c1 - 1, cells.r0, cells.c1, cells.r1}) == 0) --cells.c1;
    while (Of({cells.c0, cells.r0, cells.c1, cells.r0 + 1}) == 0) ++cells.r0;
    while (Of({cells.c0, cells.r1 - 1, cells.c1, cells.r1}) == 0) --cells.r1;
    return cells;
  }

 private:
  long long& At(int c, int r) { return sums_[static_cast<std::size_t>(r) * (columns_ + 1) + c]; }
  long long At(int c, int r) const { return sums_[static_cast<std::size_t>(r) * (columns_ + 1) + c]; }

  int columns_;
  std::vector<long long> sums_;
};

struct Cut {
  // Starting at zero means a cut must save strictly more than it costs; index stays -1 when none
  // does.
  long long saving = 0;  // in cells, the new rectangle's cost taken off
  int index = -1;
  CellRect first, second;
};

// The best single cut of one rectangle into two tightened parts.
void BestCut(const Counts& counts, const CellRect& rect, int index, Cut& best) {
  // 1100 / 16 is 68 cells. A 40 x 10 rectangle marked only in a 10 x 10 square at each end saves
  // 400 - 100 - 100 - 68 = 132, so it is cut.
  const long long rectangleCells = kRectanglePixels / (kBlock * kBlock);
  auto consider = [&](const CellRect& a, const CellRect& b) {
    const CellRect first = counts.Tighten(a), second = counts.Tighten(b);
    if (first.Empty() || second.Empty()) return;
    const long long saving = rect.Cells() - first.Cells() - second.Cells() - rectangleCells;
    if (saving > best.saving) best = Cut{saving, index, first, second};
  };
  for (int c = rect.c0 + 1; c < rect.c1; ++c) consider({rect.c0, rect.r0, c, rect.r1}, {c, rect.r0, rect.c1, rect.r1});
  for (int r = rect.r0 + 1; r < rect.r1; ++r) consider({rect.c0, rect.r0, rect.c1, r}, {rect.c0, r, rect.c1, rect.r1});
}

}  // namespace

BlockMask::BlockMask(int width, int height, const Int4& extent) : width_(width), height_(height) {
  const int left = std::clamp(extent.x, 0, width), right = std::clamp(extent.z, left, width);
  const int top = std::clamp(extent.y, 0, height), bottom = std::clamp(extent.w, top, height);
  // An empty extent leaves a grid of no cells, on which marking does nothing and Cover returns no
  // boxes.
  if (right <= left || bottom <= top) return;
  extent_ = Int4{left, top, right, bottom};
  c0_ = left / kBlock;
  // Measured from the bottom edge, because the height need not be a multiple of 4. With height
  // 100, top 10 and bottom 90, the first row is 10 / 4 = 2 and the end is 93 / 4 = 23, so 21 rows.
  r0_ = (height - bottom) / kBlock;
  columns_ = (right + kBlock - 1) / kBlock - c0_;
  rows_ = (height - top + kBlock - 1) / kBlock - r0_;
  marked_.assign(static_cast<std::size_t>(columns_) * rows_, 0);
}

void BlockMask::MarkCells(int c0, int r0, int c1, int r1) {
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  // A range left of the grid ends up with c1 below c0; the fill then raises its end to c0 and
  // writes nothing.
  c1 = std::min(c1, columns_);
  r1 = std::min(r1, rows_);
  for (int r = r0; r < r1; ++r)
    std::fill(marked_.begin() + static_cast<std::ptrdiff_t>(r) * columns_ + c0,
              marked_.begin() + static_cast<std::ptrdiff_t>(r) * columns_ + std::max(c1, c0), 1);
}

void BlockMask::MarkBox(const Int4& box) {
  if (box.z <= box.x || box.w <= box.y) return;
  // Starts round down and ends round up: x from 6 to 9 gives block columns 1 and 2. The box's
  // bottom edge gives the lowest row.
  MarkCells(box.x / kBlock - c0_, (height_ - box.w) / kBlock - r0_, (box.z + kBlock - 1) / kBlock - c0_,
            (height_ - box.y + kBlock - 1) / kBlock - r0_);
}

void BlockMask::MarkDisc(float x, float y, float radius, const Int4& clip) {
  // The negated comparison also turns away a NaN radius.
  if (clip.z <= clip.x || clip.w <= clip.y || !(radius >= 0.0f)) return;
  // Cells the clip box meets, in grid coordinates.
  const int clipC0 = clip.x / kBlock - c0_, clipC1 = (clip.z + kBlock - 1) / kBlock - c0_;
  const int clipR0 = (height_ - clip.w) / kBlock - r0_, clipR1 = (height_ - clip.y + kBlock - 1) / kBlock - r0_;
  // The disc in the grid's frame: x to the right, y up from the grid's bottom edge, in pixels.
  const float gx = x - static_cast<float>(c0_ * kBlock);
  // With height 100 and r0_ 2, a centre at y 30 lies 100 - 8 - 30 = 62 pixels above the grid's
  // bottom.
  const float gy = static_cast<float>(height_ - r0_ * kBlock) - y;
  const int rowLow = std::max(clipR0, static_cast<int>(std::floor((gy - radius) / kBlock)));
  const int rowHigh = std::min(clipR1, static_cast<int>(std::floor((gy + radius) / kBlock)) + 1);
  for (int r = rowLow; r < rowHigh; ++r) {
    // The row's nearest point to the disc's centre sets how wide the disc is there.
    const float nearest = std::clamp(gy, static_cast<float>(r * kBlock), static_cast<float>((r + 1) * kBlock));
    const float dy = gy - nearest;
    // Half the chord at that height: radius 10 and dy 6 give 8. The max avoids the root of a
    // negative number for a row the disc misses, which is then skipped.
    const float half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f));
    if (dy * dy > radius * radius) continue;
    // Floor and not a plain cast, which would round a negative position towards zero.
    const int columnLow = std::max(clipC0, static_cast<int>(std::floor((gx - half) / kBlock)));
    const int columnHigh = std::min(clipC1, static_cast<int>(std::floor((gx + half) / kBlock)) + 1);
    if (columnLow < columnHigh) MarkCells(columnLow, r, columnHigh, r + 1);
  }
}

ChangeBoxes BlockMask::Cover(int limit) const {
  ChangeBoxes result;
  if (marked_.empty()) return result;
  const Counts counts(marked_, columns_, rows_);
  std::vector<CellRect> rects{counts.Tighten({0, 0, columns_, rows_})};
  if (rects[0].Empty()) return result;
  // Each pass adds one rectangle. Keeping to kMaxChangeBoxes means Add need not fold the boxes
  // into their union.
  while (static_cast<int>(rects.size()) < std::clamp(limit, 1, kMaxChangeBoxes)) {
    Cut best;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) BestCut(counts, rects[i], i, best);
    if (best.index < 0) break;
    // The two parts lie on either side of the cut within the old rectangle, so no rectangles
    // overlap and Add merges none.
    rects[best.index] = best.first;
    rects.push_back(best.second);
  }
  // The upper row r1 gives the top edge. Blocks can reach past the extent, so each side is
  // clipped: with height 100 and r0_ 2, row 0 ends at 92, cut to a bottom of 90.
  for (const CellRect& r : rects)
    result.Add(Int4{std::max((c0_ + r.c0) * kBlock, extent_.x), std::max(height_ - (r0_ + r.r1) * kBlock, extent_.y),
                    std::min((c0_ + r.c1) * kBlock, extent_.z), std::min(height_ - (r0_ + r.r0) * kBlock, extent_.w)});
  return result;
}
