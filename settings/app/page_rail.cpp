/*
 * Builds the rail from a table with one row per page and keeps the buttons in an array indexed by
 * the Tab value. A click checks the button and emits TabChosen, but the style of the current page
 * changes only in MarkCurrent(), which has to be called for each page change.
 */
#include "settings/app/page_rail.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each Tab value needs a row: MarkCurrent() and TitleOf() use the array's slots without a null
// check.
struct TabEntry {
  Tab tab;
  const char* objectName;
  const char* title;
  const char* glyph;
};

// Shown top to bottom; the tips sit apart at the bottom of the rail.
constexpr TabEntry kTabs[] = {
    {Tab::Gallery, "Tab_Gallery", "皮肤库", "▦"},
    {Tab::ShapeEditor, "Tab_ShapeEditor", "捏脸", "✎"},
    {Tab::Preferences, "Tab_Preferences", "设置", "⚙"},
    {Tab::Tips, "Tab_Tips", "使用提示", "?"},
};

}  // namespace

PageRail::PageRail(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("NavigationRail"));
  setFixedWidth(176);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 20, 12, 16);
  layout->setSpacing(4);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  auto* icon = new QLabel;
  icon->setPixmap(QIcon(QStringLiteral(":/settings/101.png")).pixmap(28, 28));
  auto* name = new QLabel(QStringLiteral("Purrkey"));
  name->setObjectName(QStringLiteral("RailTitle"));
  header->addSpacing(4);
  header->addWidget(icon);
  header->addWidget(name, 1);
  layout->addLayout(header);
  layout->addSpacing(20);

  for (const TabEntry& entry : kTabs) {
    auto* button = new QPushButton(QString::fromUtf8(entry.glyph) + QStringLiteral("   ") + QString::fromUtf8(entry.title));
    button->setObjectName(QString::fromLatin1(entry.objectName));
    button->setAccessibleName(QString::fromUtf8(entry.title));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("tabStyle", QStringLiteral("PageTab"));
    // The slot follows the enum, not the row: Gallery is the first row but goes to slot 2. Rows
    // can therefore be reordered freely.
    buttons_[static_cast<int>(entry.tab)] = button;
    connect(button, &QPushButton::clicked, this, [this, tab = entry.tab] { emit TabChosen(tab); });
    // Added before the button, the stretch takes the free height between the tips and the tabs
    // above.
    if (entry.tab == Tab::Tips) layout->addStretch(1);
    layout->addWidget(button);
  }
}

void PageRail::MarkCurrent(Tab tab) {
  for (int i = 0; i < kTabCount; ++i) {
    QPushButton* button = buttons_[i];
    const bool current = i == static_cast<int>(tab);
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive set. The old button
    // loses its check when the new one gets it, so the order of the loop does not matter.
    button->setChecked(current);
    button->setProperty("tabStyle", current ? QStringLiteral("CurrentTab") : QStringLiteral("PageTab"));
    button->setAccessibleDescription(current ? QStringLiteral("已选中") : QString());
    // The style sheet matches on tabStyle, and a changed property is looked at again only when the
    // widget is polished. Without these two calls the old look would stay.
    button->style()->unpolish(button);
    button->style()->polish(button);
  }
}

// Read from the accessible name because the button's text starts with the glyph.
QString PageRail::TitleOf(Tab tab) const { return button(tab)->accessibleName(); }
