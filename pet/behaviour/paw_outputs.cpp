/*
 * Turns the typing trackers' slots in the current frame into positions and strengths for drawing,
 * so the trackers must have written them first. Each paw and the focus is placed by easing between
 * the start and target cells of its move, then projecting the result to the drawn keyboard.
 * Outputs are cleared before the early returns, so an inactive paw or focus leaves no values from
 * an earlier frame.
 */
#include "pet/behaviour/paw_outputs.h"

#include "pet/base/float4.h"
#include "pet/behaviour/arc_height.h"
#include "pet/behaviour/key_cell_projection.h"

namespace {

float RowDepth(float row) { return row * 0.0297f + 1 - 0.0075924f; }

void WritePaw(Frame& frame, TrackerSlots slots, Float4* out) {
  out[0] = {};
  out[1] = {-1, -1, 0, 0};
  out[2] = {};
  out[3] = {};
  const TrackerKeySlot key = ReadSlot(frame, slots.key);
  const TrackerCellSlot cell = ReadSlot(frame, slots.cell);
  const TrackerTravelSlot travel = ReadSlot(frame, slots.travel);
  // A slot never written has onePlusRelease at 0, below the 0.5 limit, and a paw with no
  // engagement has nothing to show.
  if (!(key.onePlusRelease >= 0.5f && key.engagement > 0)) return;

  // Where the paw is along its move.
  const float along = Smoothstep(travel.progress);
  const float col = travel.fromColumn + (cell.targetColumn - travel.fromColumn) * along;
  const float row = travel.fromRow + (cell.targetRow - travel.fromRow) * along;
  const float press = Smoothstep(key.engagement);
  // The key goes down only at the end of a move, 0.17 to 0.21 s into the strike, and comes up as
  // soon as the release starts.
  const float dip = (1 - Smoothstep((key.onePlusRelease - 1) / 0.1f)) * Smoothstep((key.sinceStrike - 0.17f) / 0.04f) *
                    0.21f * Smoothstep((travel.progress - 0.98f) / 0.02f) * press;

  const CameraPoint onKeyboard = ProjectKeyCell(col, row, false);
  const CameraPoint onDesk = ProjectKeyCell(col, row);
  const float keyX = static_cast<float>(onKeyboard.x), keyY = static_cast<float>(onKeyboard.y);
  // The paw tip, raised above the key in the keyboard's perspective.
  const float lift = 0.37f - dip;
  // The tip hovers 0.37 above the key and sinks to 0.16 at the full dip of 0.21. Lift enters both
  // the depth and the height, so the tip shifts with perspective; subtracting the key's projection
  // makes it an offset from the key.
  const float dLifted = RowDepth(row) - lift * 0.02052f;
  const float tipX = (8.670046f - col) * 46.93f / dLifted * 0.9f + 745.8435f - keyX;
  const float tipY = ((row * -27.576374f - lift * 40.6f) / dLifted + 163) * 0.9f + 811 - keyY;
  const float x = static_cast<float>(onDesk.x);
  const float y = static_cast<float>(onDesk.y);

  // Only this point is raised by the arc of the move; out[2] keeps the point on the desk below.
  out[0] = {x, y - ArcHeight(travel, cell, key.onePlusRelease - 1), press, Smoothstep(key.engagement / 0.48f)};
  out[1] = {cell.targetColumn, cell.targetRow, dip, 0};
  // Fades with the row: full at row 0.5, gone at row 5.5, the space bar's row.
  out[2] = {x, y, (1 - Smoothstep((row - 0.5f) / 5)) * press, 0};
  out[3] = {tipX, tipY, 0, 0};
}
}  // namespace

void WriteHandData(Frame& frame) {
  WritePaw(frame, kLeftPawSlots, &frame.handData[0]);
  WritePaw(frame, kRightPawSlots, &frame.handData[4]);
}

// The focus follows its own tracker, and its strength comes from the typing gaze, so it fades out
// with the gaze.
void WriteKeyFocus(Frame& frame) {
  frame.keyFocus = {};
  const TypingGazeSlot gaze = ReadSlot(frame, kSlotTypingGaze);
  if (!(gaze.initialised >= 0.5f && gaze.strength > 0)) return;
  const TrackerCellSlot cell = ReadSlot(frame, kSlotFocusCell);
  const TrackerTravelSlot travel = ReadSlot(frame, kSlotFocusTravel);
  const float along = Smoothstep(travel.progress);
  const float col = travel.fromColumn + (cell.targetColumn - travel.fromColumn) * along;
  const float row = travel.fromRow + (cell.targetRow - travel.fromRow) * along;
  const CameraPoint point = ProjectKeyCell(col, row);
  frame.keyFocus = {static_cast<float>(point.x), static_cast<float>(point.y), Smoothstep(gaze.strength), 0};
}
