#pragma once
#include "pet/base/float4.h"

// Height of a paw above the keys (camera units) along its move: travel slot P, cell slot B,
// release progress e. Fully lifted (48) once the release has gone 0.125.
float ArcHeight(const Float4& travel, const Float4& cell, float releaseProgress);
