/*
 * Keeps the pause reasons as bits in one integer and reports only the changes between empty and
 * not empty.
 */
#include "pet/app/pause_reasons.h"

PauseTransition ApplyPauseChange(std::uint32_t& reasons, PauseChange change) {
  const std::uint32_t before = reasons;
  reasons = change.set ? (reasons | change.reason) : (reasons & ~change.reason);
  // Adding 2 to 1 gives 3, still paused, so kNone; removing 1 from 1 gives 0, so kResumed.
  if ((before == 0) == (reasons == 0)) return PauseTransition::kNone;
  return reasons != 0 ? PauseTransition::kPaused : PauseTransition::kResumed;
}
