#pragma once
// Copying parts of the current GLX drawable's back buffer to the window (GLX_MESA_copy_sub_buffer).
#include "pet/base/float4.h"
#include "pet/base/hresult.h"

// True when the current context is a GLX one whose display offers the copy.
bool CurrentGlxCopiesSubBuffers();

// Copies each rectangle (left, top, right, bottom; top-left origin) of the current drawable, which
// is drawableHeight pixels high.
HRESULT CopySubBuffers(const Int4* rects, int count, int drawableHeight);
