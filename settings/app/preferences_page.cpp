/*
 * Builds the page as a column: a card with three appearance options, a card whose body is handed
 * out through petOptions(), and a row with the About button. A user's choice leaves as
 * AppearanceChosen. ShowAppearance() works in the other direction and checks an option with the
 * signals blocked, so a stored choice is not reported back as a new one.
 */
#include "settings/app/preferences_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The card has no parent until the caller adds it to a layout. `body` is set to the card's layout,
// which already holds the heading and any detail text, so widgets added later go below them.
QFrame* Card(const QString& title, const QString& detail, QVBoxLayout*& body) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("Card"));
  body = new QVBoxLayout(card);
  body->setContentsMargins(20, 16, 20, 16);
  body->setSpacing(8);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("SectionTitle"));
  body->addWidget(heading);
  if (!detail.isEmpty()) {
    auto* text = new QLabel(detail);
    text->setProperty("muted", true);
    text->setWordWrap(true);
    body->addWidget(text);
  }
  return card;
}

// The group allows one checked option at a time; the layout gives the button its place and its
// parent.
QRadioButton* Option(const QString& text, const char* objectName, QButtonGroup* group, QVBoxLayout* body) {
  auto* option = new QRadioButton(text);
  option->setObjectName(QString::fromLatin1(objectName));
  option->setAccessibleName(text);
  group->addButton(option);
  body->addWidget(option);
  return option;
}

}  // namespace

PreferencesPage::PreferencesPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreferencesPanel"));
  sections_ = new QVBoxLayout(this);
  sections_->setContentsMargins(0, 0, 0, 0);
  sections_->setSpacing(16);

  QVBoxLayout* body = nullptr;
  sections_->addWidget(Card(QStringLiteral("显示模式"), QStringLiteral("设置窗口的浅色或深色外观。"), body));
  auto* group = new QButtonGroup(this);
  system_ = Option(QStringLiteral("跟随系统"), "Appearance_System", group, body);
  light_ = Option(QStringLiteral("浅色"), "Appearance_Light", group, body);
  dark_ = Option(QStringLiteral("深色"), "Appearance_Dark", group, body);
  // Changing the choice toggles two buttons, one off and one on. Going from light to dark, light_
  // reports false and is ignored, and dark_ reports true, so one signal leaves the page.
  connect(system_, &QRadioButton::toggled, this, [this](bool on) { if (on) emit AppearanceChosen(Appearance::System); });
  connect(light_, &QRadioButton::toggled, this, [this](bool on) { if (on) emit AppearanceChosen(Appearance::Light); });
  connect(dark_, &QRadioButton::toggled, this, [this](bool on) { if (on) emit AppearanceChosen(Appearance::Dark); });

  sections_->addWidget(Card(QStringLiteral("桌宠选项"), QStringLiteral("每项更改都会立即发送给桌宠。"), petOptions_));

  about_ = new QPushButton(QStringLiteral("关于 Purrkey"));
  about_->setObjectName(QStringLiteral("AboutButton"));
  about_->setAccessibleName(QStringLiteral("关于 Purrkey"));
  connect(about_, &QPushButton::clicked, this, &PreferencesPage::AboutClicked);
  // The button is wrapped in a widget so that Fit() can give the row a minimum height without
  // stretching the button itself.
  aboutRow_ = new QWidget;
  auto* row = new QHBoxLayout(aboutRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(about_);
  row->addStretch(1);
  sections_->addWidget(aboutRow_);
  sections_->addStretch(1);
  // Replaces the spacing of 16 set above, so the page has its measures before a caller passes a
  // fit.
  Fit(PreferencesFit{});
}

void PreferencesPage::Fit(const PreferencesFit& fit) {
  sections_->setSpacing(fit.spacing);
  aboutRow_->setMinimumHeight(fit.tallRowHeight);
}

void PreferencesPage::ShowAppearance(Appearance appearance) {
  // A value other than Light or Dark selects the system option.
  QRadioButton* option = appearance == Appearance::Light ? light_ : appearance == Appearance::Dark ? dark_ : system_;
  // Which button changes depends on the argument, so all three are silenced. The blockers end with
  // the function, and later clicks are reported again.
  const QSignalBlocker blockSystem(system_), blockLight(light_), blockDark(dark_);
  option->setChecked(true);
}
