#pragma once
// frames.csv: one row per rendered frame with how it was drawn and every float of the block.
#include <string>

#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"

struct FrameRow {
  double time = 0;
  double step = 0;
  int changeClass = 0;
  bool partial = false;
  Int4 dirty;  // left, top, right, bottom; written only for a partial frame
  const Frame* frame = nullptr;
};

// "t,step,change,partial,dirty,resolution.x,...,nativeShape5.w"
std::string FrameTableHeader();

// One line without its line end; numbers in their shortest round-trip form.
std::string FrameTableRow(const FrameRow& row);
