#pragma once
// The pet pauses while the workstation is locked, the session disconnected, the system
// suspended or the display off; these decide which notification changes which reason.
#include <cstdint>
#include <optional>

#include "pet/base/window_messages.h"

enum PauseReason : std::uint32_t {
  kPauseLocked = 1u << 0,
  kPauseDisconnected = 1u << 1,
  kPauseSuspended = 1u << 2,
  kPauseDisplayOff = 1u << 3,
};

struct PauseChange {
  std::uint32_t reason = 0;
  bool set = false;
  bool operator==(const PauseChange&) const = default;
};

enum class PauseTransition { kNone, kPaused, kResumed };

// Adds or removes one reason; reports when the set goes between empty and not empty.
PauseTransition ApplyPauseChange(std::uint32_t& reasons, PauseChange change);

// WM_WTSSESSION_CHANGE: the change its code asks for, if any.
std::optional<PauseChange> PauseChangeForSession(WParam code);

struct PowerBroadcastDecision {
  bool handled = false;              // answered with 1; otherwise the default handling
  std::optional<PauseChange> change;
};

// WM_POWERBROADCAST with its event and, for setting changes, the setting (may be null).
PowerBroadcastDecision DecidePowerBroadcast(WParam event, const PowerBroadcastSetting* setting);
