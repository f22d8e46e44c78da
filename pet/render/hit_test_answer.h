#pragma once
// Reading the interaction hit pass: texel 0 is the hit record, texels 2 and 3 the poses.
#include "pet/base/float4.h"

// 0 for a press on the head (z > 0.5) or on nothing; else 1 when x > y, 2 otherwise, provided
// one of x and y is above 0.5.
int HitKindFromRecord(const Float4& record);
