#pragma once
// The navigation rail: the program's name and one button per page. The current page's button
// has the "CurrentTab" style, the others "PageTab"; each button's accessible name is its page's
// title.
#include <QFrame>
#include <array>

class QPushButton;

enum class Tab { Preferences, Tips, Gallery, ShapeEditor };
inline constexpr int kTabCount = 4;

class PageRail : public QFrame {
  Q_OBJECT

 public:
  explicit PageRail(QWidget* parent = nullptr);

  void MarkCurrent(Tab tab);
  QString TitleOf(Tab tab) const;
  QPushButton* button(Tab tab) const { return buttons_[static_cast<int>(tab)]; }

 signals:
  void TabChosen(Tab tab);

 private:
  std::array<QPushButton*, kTabCount> buttons_{};
};
