#include "settings/preferences/preferences_fit.h"

#include <algorithm>
#include <cmath>

std::optional<PreferencesFit> PreferencesFitFor(int hostHeight) {
  if (hostHeight <= 0) return std::nullopt;
  // From the tightest layout at 368 pixels and below to the roomiest at 484 and above.
  const double a = std::clamp((hostHeight - 368) / 116.0, 0.0, 1.0);
  PreferencesFit fit;
  fit.spacing = static_cast<int>(std::floor(a * 11 + 10));
  fit.rowHeight = static_cast<int>(std::floor(a * 15 + 59));
  fit.tallRowHeight = fit.rowHeight + 11;
  return fit;
}
