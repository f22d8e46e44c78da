#pragma once
#include "pet/behaviour/feedback_slots.h"

// Height of a paw above the keys (camera units) along its move, with the release progress of its
// key. Fully lifted (48) once the release has gone 0.125.
float ArcHeight(const TrackerTravelSlot& travel, const TrackerCellSlot& cell, float releaseProgress);
