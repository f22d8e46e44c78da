#pragma once
// The set of reasons the pet is paused for, and when a change pauses or resumes it.
#include <cstdint>

#include "pet/base/pet_event.h"

struct PauseChange {
  std::uint32_t reason = 0;
  bool set = false;
};

enum class PauseTransition { kNone, kPaused, kResumed };

// Adds or removes one reason; reports when the set goes between empty and not empty.
PauseTransition ApplyPauseChange(std::uint32_t& reasons, PauseChange change);
