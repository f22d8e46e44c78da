#pragma once
// The per-frame constant block: the shaders' input and the behaviour's memory.
// Uploaded to the GPU as it stands, so its layout is fixed to the byte.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "pet/base/float4.h"
#include "pet/behaviour/feedback_slots.h"

struct Frame {
  Float4 resolution;        // client width px, client height px, 1, 0
  Float4 mouseInput;        // pointer in window px as if the virtual screen were squeezed into the window
  Float4 desktopGaze;       // pointer in window units, attention, 0
  Float4 clockInput;        // now, step, blink, 1
  Float4 nativeCamera;      // scale, camera x-centre, camera y-centre, camera mode
  Float4 pickInput;         // press x, press y, press flag, 0
  Float4 feedback[16];      // behaviour state slots: feedback_slots.h
  Float4 handData[8];       // paw geometry in camera units: 0-3 left paw, 4-7 right paw
  Float4 keyFocus;          // camera x, camera y, focus strength, 0
  Float4 eyeCursor;         // eye target x, y in window units, attention, 0
  Float4 nativeTailKnots[9];
  Float4 nativeTailBounds;
  Float4 nativeTailMeta;    // drawn tail length in segments, 0, 0, 0
  Float4 nativeTailDirty;
  Float4 nativeTailHulls[8];
  Float4 headPet;
  Float4 petBodyPose;
  Float4 petFacePose;
  Float4 petAnchor;         // anchor x, y, head tilt cos, sin
  Float4 nativeShape[6];    // shape values / 1000, then two zeros
};

static_assert(sizeof(Frame) == 992);
static_assert(offsetof(Frame, resolution) == 0);
static_assert(offsetof(Frame, mouseInput) == 16);
static_assert(offsetof(Frame, desktopGaze) == 32);
static_assert(offsetof(Frame, clockInput) == 48);
static_assert(offsetof(Frame, nativeCamera) == 64);
static_assert(offsetof(Frame, pickInput) == 80);
static_assert(offsetof(Frame, feedback) == 96);
static_assert(offsetof(Frame, handData) == 352);
static_assert(offsetof(Frame, keyFocus) == 480);
static_assert(offsetof(Frame, eyeCursor) == 496);
static_assert(offsetof(Frame, nativeTailKnots) == 512);
static_assert(offsetof(Frame, nativeTailBounds) == 656);
static_assert(offsetof(Frame, nativeTailMeta) == 672);
static_assert(offsetof(Frame, nativeTailDirty) == 688);
static_assert(offsetof(Frame, nativeTailHulls) == 704);
static_assert(offsetof(Frame, headPet) == 832);
static_assert(offsetof(Frame, petBodyPose) == 848);
static_assert(offsetof(Frame, petFacePose) == 864);
static_assert(offsetof(Frame, petAnchor) == 880);
static_assert(offsetof(Frame, nativeShape) == 896);

// A feedback slot as its record (feedback_slots.h), and back.
template <typename Record>
Record ReadSlot(const Frame& frame, FeedbackSlot<Record> slot) {
  return std::bit_cast<Record>(frame.feedback[slot.index]);
}

template <typename Record>
void WriteSlot(Frame& frame, FeedbackSlot<Record> slot, const Record& value) {
  frame.feedback[slot.index] = std::bit_cast<Float4>(value);
}
