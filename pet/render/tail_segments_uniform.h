#pragma once
// Setting up a draw of a tail-painting program over one rectangle.
#include <epoxy/gl.h>

#include "pet/base/float4.h"
#include "pet/behaviour/frame.h"

// Makes `program` current and lets its tail painter visit only the segments of `frame`'s tail that
// can reach `rect` (left, top, right, bottom, top-left origin); the pixels come out the same.
void UseTailProgramFor(GLuint program, const Frame& frame, const Int4& rect);
