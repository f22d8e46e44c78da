#pragma once
// Where the tail can paint. Both tail painters (the scene's and the tail composite's) leave a
// pixel as it was unless it lies within a drawn segment's hull grown by 26 thickness + 5 + 3 p and
// nearer to the tail's surface than half the widest outline (4.4) and the outline's smooth edge p,
// that is within 4.4 + p + the largest radius of that segment's drawn centre line. The centre line
// is sampled so densely that each of its points is within a known distance of a sample (from the
// bound on its slope that its control points give), and every 4 x 4 block within reach of a sample
// plus that distance and a safety pixel is marked. When only the tail moves, a pixel outside every
// block marked for the old pose and for the new one keeps its value.
#include "pet/behaviour/frame.h"
#include "pet/render/logic/block_cover.h"
#include "pet/render/logic/change_boxes.h"

// Marks the blocks the frame's drawn tail can reach: none for a tail that is not drawn, every
// block when a value the painters read is not finite.
void MarkTailReach(const Frame& frame, BlockMask& mask);

// The few rectangles (1 to `limit`) shaded and presented for the tail's part of a change: they
// cover every block the old and the new pose reach.
ChangeBoxes TailChangeBoxes(const Frame& previous, const Frame& current, int limit = kMaxChangeBoxes);
