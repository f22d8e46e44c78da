/*
 * Turns one rendered frame into a line of comma-separated text and builds the header line that
 * names its columns. Both functions walk the same member table with the same nested loops, so a
 * change to the loop order in one must be made in the other or names and values drift apart. The
 * table is checked against the layout of Frame at compile time, which lets the row code read each
 * vector by byte offset.
 */
#include "tools/replay/frame_table.h"

#include <charconv>
#include <cstddef>
#include <iterator>

namespace {

struct Member {
  const char* name;
  std::size_t offset;
  int vectors;  // 1 for a single vector: "name.x"; more for an array: "name0.x"
};

constexpr Member kMembers[] = {
    {"resolution", offsetof(Frame, resolution), 1},
    {"mouseInput", offsetof(Frame, mouseInput), 1},
    {"desktopGaze", offsetof(Frame, desktopGaze), 1},
    {"clockInput", offsetof(Frame, clockInput), 1},
    {"nativeCamera", offsetof(Frame, nativeCamera), 1},
    {"pickInput", offsetof(Frame, pickInput), 1},
    {"feedback", offsetof(Frame, feedback), 16},
    {"handData", offsetof(Frame, handData), 8},
    {"keyFocus", offsetof(Frame, keyFocus), 1},
    {"eyeCursor", offsetof(Frame, eyeCursor), 1},
    {"nativeTailKnots", offsetof(Frame, nativeTailKnots), 9},
    {"nativeTailBounds", offsetof(Frame, nativeTailBounds), 1},
    {"nativeTailMeta", offsetof(Frame, nativeTailMeta), 1},
    {"nativeTailDirty", offsetof(Frame, nativeTailDirty), 1},
    {"nativeTailHulls", offsetof(Frame, nativeTailHulls), 8},
    {"headPet", offsetof(Frame, headPet), 1},
    {"petBodyPose", offsetof(Frame, petBodyPose), 1},
    {"petFacePose", offsetof(Frame, petFacePose), 1},
    {"petAnchor", offsetof(Frame, petAnchor), 1},
    {"nativeShape", offsetof(Frame, nativeShape), 6},
};

// The members follow each other without gaps and cover the whole block.
constexpr bool CoversBlockInOrder() {
  // Each entry must start where the one before it ends: feedback takes 16 vectors, so handData has
  // to start 16 * sizeof(Float4) bytes after it.
  std::size_t offset = 0;
  for (const Member& member : kMembers) {
    if (member.offset != offset) return false;
    offset += member.vectors * sizeof(Float4);
  }
  // Catches entries missing from the end of the table, which the comparison inside the loop cannot
  // see.
  return offset == sizeof(Frame);
}
static_assert(CoversBlockInOrder());

template <typename Number>
void AppendNumber(std::string& out, Number value) {
  // The shortest form of an int, float or double fits easily. std::to_chars ignores the locale, so
  // a decimal comma can't split a column, and it writes no terminator, hence the end pointer
  // below.
  char buffer[64];
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
  out.append(buffer, result.ptr);
}

// The offset counts bytes and must land on the start of a Float4 inside the block, as a table
// offset plus a whole number of vectors does.
const Float4& VectorAt(const Frame& frame, std::size_t offset) {
  return *reinterpret_cast<const Float4*>(reinterpret_cast<const unsigned char*>(&frame) + offset);
}

}  // namespace

std::string FrameTableHeader() {
  std::string header = "t,step,change,partial,dirty";
  for (const Member& member : kMembers) {
    for (int index = 0; index < member.vectors; ++index) {
      for (const char* component : {".x", ".y", ".z", ".w"}) {
        header += ',';
        header += member.name;
        // feedback gives feedback0.x to feedback15.w, while resolution gives resolution.x without
        // a digit.
        if (member.vectors > 1) header += std::to_string(index);
        header += component;
      }
    }
  }
  return header;
}

std::string FrameTableRow(const FrameRow& row) {
  std::string line;
  AppendNumber(line, row.time);
  line += ',';
  AppendNumber(line, row.step);
  line += ',';
  AppendNumber(line, row.changeClass);
  line += row.partial ? ",1," : ",0,";
  // The rectangle shares one column, separated by spaces. A full frame leaves that column empty,
  // so the column count stays the same: ",1,0 0 64 32" against ",0,".
  if (row.partial) {
    AppendNumber(line, row.dirty.x);
    line += ' ';
    AppendNumber(line, row.dirty.y);
    line += ' ';
    AppendNumber(line, row.dirty.z);
    line += ' ';
    AppendNumber(line, row.dirty.w);
  }
  for (const Member& member : kMembers) {
    for (int index = 0; index < member.vectors; ++index) {
      const Float4& vector = VectorAt(*row.frame, member.offset + index * sizeof(Float4));
      for (float value : {vector.x, vector.y, vector.z, vector.w}) {
        line += ',';
        AppendNumber(line, value);
      }
    }
  }
  return line;
}
