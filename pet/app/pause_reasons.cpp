#include "pet/app/pause_reasons.h"

PauseTransition ApplyPauseChange(std::uint32_t& reasons, PauseChange change) {
  const std::uint32_t before = reasons;
  reasons = change.set ? (reasons | change.reason) : (reasons & ~change.reason);
  if ((before == 0) == (reasons == 0)) return PauseTransition::kNone;
  return reasons != 0 ? PauseTransition::kPaused : PauseTransition::kResumed;
}

std::optional<PauseChange> PauseChangeForSession(WParam code) {
  switch (code) {
    case WTS_SESSION_LOCK: return PauseChange{kPauseLocked, true};
    case WTS_SESSION_UNLOCK: return PauseChange{kPauseLocked, false};
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT: return PauseChange{kPauseDisconnected, true};
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT: return PauseChange{kPauseDisconnected, false};
    default: return std::nullopt;
  }
}

PowerBroadcastDecision DecidePowerBroadcast(WParam event, const PowerBroadcastSetting* setting) {
  switch (event) {
    case PBT_APMSUSPEND: return {true, PauseChange{kPauseSuspended, true}};
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMEAUTOMATIC: return {true, PauseChange{kPauseSuspended, false}};
    case PBT_POWERSETTINGCHANGE: {
      if (setting == nullptr || !(setting->powerSetting == GUID_SESSION_DISPLAY_STATUS) ||
          setting->dataLength != 4)
        return {};
      const std::uint32_t value = setting->data[0] | (setting->data[1] << 8) | (setting->data[2] << 16) |
                                  (std::uint32_t{setting->data[3]} << 24);
      if (value == 0) return {true, PauseChange{kPauseDisplayOff, true}};
      if (value == 1 || value == 2) return {true, PauseChange{kPauseDisplayOff, false}};
      return {true, std::nullopt};
    }
    default: return {};
  }
}
