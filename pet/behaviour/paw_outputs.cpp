#include "pet/behaviour/paw_outputs.h"

#include "pet/base/float4.h"
#include "pet/behaviour/arc_height.h"
#include "pet/behaviour/key_cell_projection.h"

namespace {

float RowDepth(float row) { return row * 0.0297f + 1 - 0.0075924f; }

void WritePaw(Frame& frame, int keySlot, int cellSlot, int travelSlot, Float4* out) {
  out[0] = {};
  out[1] = {-1, -1, 0, 0};
  out[2] = {};
  out[3] = {};
  const Float4& a = frame.feedback[keySlot];
  const Float4& b = frame.feedback[cellSlot];
  const Float4& p = frame.feedback[travelSlot];
  if (!(a.w >= 0.5f && a.z > 0)) return;

  const float g = Smoothstep(p.z);
  const float col = p.x + (b.z - p.x) * g;
  const float row = p.y + (b.w - p.y) * g;
  const float press = Smoothstep(a.z);
  const float dip = (1 - Smoothstep((a.w - 1) / 0.1f)) * Smoothstep((a.y - 0.17f) / 0.04f) * 0.21f *
                    Smoothstep((p.z - 0.98f) / 0.02f) * press;

  const CameraPoint onKeyboard = ProjectKeyCell(col, row, false);
  const CameraPoint onDesk = ProjectKeyCell(col, row);
  const float keyX = static_cast<float>(onKeyboard.x), keyY = static_cast<float>(onKeyboard.y);
  // The paw tip, raised above the key in the keyboard's perspective.
  const float lift = 0.37f - dip;
  const float dLifted = RowDepth(row) - lift * 0.02052f;
  const float tipX = (8.670046f - col) * 46.93f / dLifted * 0.9f + 745.8435f - keyX;
  const float tipY = ((row * -27.576374f - lift * 40.6f) / dLifted + 163) * 0.9f + 811 - keyY;
  const float x = static_cast<float>(onDesk.x);
  const float y = static_cast<float>(onDesk.y);

  out[0] = {x, y - ArcHeight(p, b, a.w - 1), press, Smoothstep(a.z / 0.48f)};
  out[1] = {b.z, b.w, dip, 0};
  out[2] = {x, y, (1 - Smoothstep((row - 0.5f) / 5)) * press, 0};
  out[3] = {tipX, tipY, 0, 0};
}
}  // namespace

void WriteHandData(Frame& frame) {
  WritePaw(frame, kSlotLeftKey, kSlotLeftCell, kSlotLeftTravel, &frame.handData[0]);
  WritePaw(frame, kSlotRightKey, kSlotRightCell, kSlotRightTravel, &frame.handData[4]);
}

void WriteKeyFocus(Frame& frame) {
  frame.keyFocus = {};
  const Float4& gaze = frame.feedback[kSlotTypingGaze];
  if (!(gaze.w >= 0.5f && gaze.z > 0)) return;
  const Float4& cell = frame.feedback[kSlotFocusCell];
  const Float4& travel = frame.feedback[kSlotFocusTravel];
  const float g = Smoothstep(travel.z);
  const float col = travel.x + (cell.z - travel.x) * g;
  const float row = travel.y + (cell.w - travel.y) * g;
  const CameraPoint point = ProjectKeyCell(col, row);
  frame.keyFocus = {static_cast<float>(point.x), static_cast<float>(point.y), Smoothstep(gaze.z), 0};
}
