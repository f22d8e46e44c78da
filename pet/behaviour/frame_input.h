#pragma once
// The input snapshot handed to the behaviour once per frame.
#include <cstddef>
#include <cstdint>

// Low byte: the latest key. High byte: the latest key of the other paw.
using KeyPair = std::uint32_t;

struct FrameInput {
  float desktopX = -1;   // 0..1 over the virtual screen from the left, -1 = not available
  float desktopY = -1;   // 0..1 from the bottom, -1 = not available
  float windowX = -1;    // client widths from the client area's left edge, not clamped
  float windowY = -1;    // client heights from the bottom edge, not clamped
  float idleness = 0;    // 0 while the pointer moves, 1 when it has rested
  float pressX = 0;
  float pressY = 0;
  KeyPair keysThisFrame = 0;
  KeyPair keysHeld = 0;
  std::uint32_t buttons = 0;  // bits 0-1 held (left, right), bits 2-3 pressed since the previous frame
  std::uint8_t pressFlag = 0;
  std::uint8_t clickFlag = 0;
  std::uint8_t reserved[6] = {};
};

static_assert(sizeof(FrameInput) == 48);
static_assert(offsetof(FrameInput, keysThisFrame) == 28);
static_assert(offsetof(FrameInput, buttons) == 36);
static_assert(offsetof(FrameInput, pressFlag) == 40);
