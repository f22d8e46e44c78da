#pragma once
// How tightly the preferences page is laid out for the height its scrolling host has: on a short
// window the gaps and rows shrink so more of the page fits without scrolling.
#include <optional>

struct PreferencesFit {
  int spacing = 21;       // between the page's sections
  int rowHeight = 74;     // minimum height of a switch row
  int tallRowHeight = 85; // minimum height of a row with a button or a choice group
  friend bool operator==(const PreferencesFit&, const PreferencesFit&) = default;
};

// Nothing for a height of zero or less (the host is not laid out yet).
std::optional<PreferencesFit> PreferencesFitFor(int hostHeight);
