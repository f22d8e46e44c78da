#pragma once
// Geometry of the skin dialog: its control table in dialog units, the conversion of dialog units
// to pixels by the dialog font, and its place beside the pet.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>

enum class SkinDialogControlKind { kLabel, kList, kPreview, kButton, kDefaultButton };

struct SkinDialogControl {
  int id;  // -1 for the static label
  SkinDialogControlKind kind;
  const char* text;  // UTF-8
  QRect units;       // dialog units
};

// Control ids.
constexpr int kSkinDialogApply = 1;
constexpr int kSkinDialogCancel = 2;
constexpr int kSkinDialogList = 311;
constexpr int kSkinDialogName = 312;
constexpr int kSkinDialogDescription = 313;
constexpr int kSkinDialogCustomFolder = 314;
constexpr int kSkinDialogPreview = 315;
constexpr int kSkinDialogRefresh = 316;
constexpr int kSkinDialogStatus = 317;

// Dialog 310: client size and controls.
constexpr QSize kSkinDialogUnits(400, 250);
std::span<const SkinDialogControl> SkinDialogControls();

// A font's dialog base units: the average width of the Latin letters, rounded as the dialog
// manager rounds it, and the line height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// Horizontal units are quarters of the base width, vertical units eighths of the base height.
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base);
QSize DialogUnitsToPixels(const QSize& units, DialogBaseUnits base);

// Left of the pet with a 12-pixel gap, centred on it vertically, then kept inside the work area
// (a dialog larger than the work area keeps its left or top edge on the work area's).
QPoint PlaceBesidePet(const QRect& pet, const QSize& dialog, const QRect& workArea);
