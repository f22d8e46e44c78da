/*
 * Holds the dialog's control table and the arithmetic that turns it into pixels and places the
 * window. The table is in dialog units, so the layout follows the font whose base units the caller
 * passes in. All three conversions are pure functions without shared state.
 */
#include "pet/windows/skin_dialog_layout.h"

#include <algorithm>
#include <array>

#include "pet/base/mul_div.h"

namespace {

using Kind = SkinDialogControlKind;

// Widgets are created in this order, which in Qt also sets the Tab order.
constexpr std::array<SkinDialogControl, 10> kControls = {{
    {-1, Kind::kLabel, "可用皮肤", QRect(10, 8, 96, 12)},
    {kSkinDialogList, Kind::kList, "", QRect(10, 23, 98, 185)},
    {kSkinDialogName, Kind::kLabel, "", QRect(119, 8, 270, 14)},
    {kSkinDialogPreview, Kind::kPreview, "", QRect(119, 24, 270, 165)},
    {kSkinDialogDescription, Kind::kLabel, "", QRect(119, 195, 270, 17)},
    {kSkinDialogStatus, Kind::kLabel, "", QRect(10, 212, 380, 13)},
    {kSkinDialogCustomFolder, Kind::kButton, "自定义目录", QRect(10, 227, 64, 16)},
    {kSkinDialogRefresh, Kind::kButton, "刷新", QRect(79, 227, 37, 16)},
    {kSkinDialogApply, Kind::kDefaultButton, "应用", QRect(287, 227, 48, 16)},
    {kSkinDialogCancel, Kind::kButton, "取消", QRect(341, 227, 48, 16)},
}};

// std::clamp needs ordered bounds; when high falls below low, low wins.
int ClampIntoRange(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace

std::span<const SkinDialogControl> SkinDialogControls() { return kControls; }

// Converts edges, not sizes, so controls that share an edge in units share it in pixels. With a
// base width of 8, x 10 and width 98 give edges 20 and 216.
QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
  const int left = MulDiv(units.x(), base.x, 4);
  const int top = MulDiv(units.y(), base.y, 8);
  const int right = MulDiv(units.x() + units.width(), base.x, 4);
  const int bottom = MulDiv(units.y() + units.height(), base.y, 8);
  return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnitsToPixels(const QSize& units, DialogBaseUnits base) {
  return QSize(MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

QPoint PlaceBesidePet(const QRect& pet, const QSize& dialog, const QRect& workArea) {
  const int petBottom = pet.y() + pet.height();
  const int x = pet.x() - dialog.width() - 12;
  const int y = (pet.y() + petBottom - dialog.height()) / 2;
  const int workRight = workArea.x() + workArea.width();
  const int workBottom = workArea.y() + workArea.height();
  return QPoint(ClampIntoRange(x, workArea.x(), workRight - dialog.width()),
                ClampIntoRange(y, workArea.y(), workBottom - dialog.height()));
}
