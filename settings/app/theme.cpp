/*
 * Holds the light and dark colour sets and turns the chosen one into a palette and a style sheet
 * for the whole application. ApplyApplicationTheme() picks the set, makes sure the Fusion style is
 * in use, then sets the palette and the sheet from the same colours. The sheet is a template with
 * @names that ThemeStyleSheet() replaces by colour values. SetApplicationFont() is independent of
 * the look and need not be repeated when it changes.
 */
#include "settings/app/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The cat's navy outline and its cream fur give the two accents.
const ThemeColors kLight{
    .window = QColor(0xF6, 0xF4, 0xF0),
    .rail = QColor(0xEC, 0xE9, 0xE3),
    .surface = QColor(0xFF, 0xFF, 0xFF),
    .backdrop = QColor(0xEE, 0xEF, 0xF3),
    .text = QColor(0x1B, 0x22, 0x30),
    .mutedText = QColor(0x5C, 0x63, 0x72),
    .border = QColor(0xDA, 0xDB, 0xE1),
    .accent = QColor(0x24, 0x33, 0x52),
    .accentText = QColor(0xFF, 0xF8, 0xEC),
    .hover = QColor(0xE2, 0xE4, 0xEA),
    .warning = QColor(0xFF, 0xF1, 0xD6),
    .warningBorder = QColor(0xE7, 0xB8, 0x5C),
    .noticeBackground = QColor(0x24, 0x33, 0x52),
    .noticeText = QColor(0xFF, 0xF8, 0xEC),
    .chevron = "chevron-dark",
};

// The accent is light here, so accentText is dark, the reverse of kLight. The notice uses the same
// pair, and the chevron is the light picture because it is drawn on the dark surface.
const ThemeColors kDark{
    .window = QColor(0x1B, 0x1E, 0x25),
    .rail = QColor(0x15, 0x18, 0x1E),
    .surface = QColor(0x25, 0x29, 0x32),
    .backdrop = QColor(0x45, 0x4B, 0x58),  // light enough for black cats and the navy outline
    .text = QColor(0xEC, 0xED, 0xF0),
    .mutedText = QColor(0xA4, 0xA9, 0xB5),
    .border = QColor(0x3A, 0x3F, 0x4B),
    .accent = QColor(0xF2, 0xD9, 0xA8),
    .accentText = QColor(0x1B, 0x22, 0x30),
    .hover = QColor(0x31, 0x36, 0x41),
    .warning = QColor(0x4A, 0x3A, 0x1C),
    .warningBorder = QColor(0x9C, 0x77, 0x2F),
    .noticeBackground = QColor(0xF2, 0xD9, 0xA8),
    .noticeText = QColor(0x1B, 0x22, 0x30),
    .chevron = "chevron-light",
};

// Covers what the style draws from the palette instead of the sheet, so both have to come from the
// same set of colours.
QPalette PaletteOf(const ThemeColors& c) {
  QPalette palette;
  palette.setColor(QPalette::Window, c.window);
  palette.setColor(QPalette::WindowText, c.text);
  palette.setColor(QPalette::Base, c.surface);
  palette.setColor(QPalette::AlternateBase, c.backdrop);
  palette.setColor(QPalette::Text, c.text);
  palette.setColor(QPalette::PlaceholderText, c.mutedText);
  palette.setColor(QPalette::Button, c.surface);
  palette.setColor(QPalette::ButtonText, c.text);
  palette.setColor(QPalette::Highlight, c.accent);
  palette.setColor(QPalette::HighlightedText, c.accentText);
  palette.setColor(QPalette::ToolTipBase, c.surface);
  palette.setColor(QPalette::ToolTipText, c.text);
  palette.setColor(QPalette::Mid, c.border);
  palette.setColor(QPalette::Light, c.surface);
  palette.setColor(QPalette::Dark, c.border);
  // setColor() without a group sets the role for all groups, the disabled one included. These
  // three lines must therefore come after the general ones, or the muted text would be
  // overwritten.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, c.mutedText);
  palette.setColor(QPalette::Disabled, QPalette::Text, c.mutedText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.mutedText);
  return palette;
}

// Gives "#rrggbb", for example "#f6f4f0" for the light window colour. An alpha value would be
// dropped.
QString Hex(const QColor& color) { return color.name(QColor::HexRgb); }

}  // namespace

// The reference is to a constant of this file, so callers can hold on to it when the look changes.
const ThemeColors& ThemeColorsFor(bool dark) { return dark ? kDark : kLight; }

// Fills in the template by plain text replacement. The selectors match object names such as #Card
// and dynamic properties such as muted, primary, segment and quiet, so renaming one in a widget
// means renaming it here as well. A property that changes after the widget was polished needs
// unpolish() and polish(), as in PageRail::MarkCurrent().
QString ThemeStyleSheet(const ThemeColors& c) {
  // Focus borders are thicker, and the padding shrinks to match so that nothing moves: a push
  // button has 1 + 6 = 7 px above its text normally and 2 + 5 = 7 px with focus, a tab 0 + 8 and 2
  // + 6. The radio indicator keeps its outer size in the same way: 14 + 2 × 2 = 18 px unchecked
  // and 8 + 2 × 5 = 18 px checked, and the radius of 9 makes it round. Change border, padding and
  // size together.
  QString sheet = QStringLiteral(R"(
QWidget { color: @text; }
QMainWindow, QDialog, #PageArea { background: @window; }
#NavigationRail { background: @rail; border-right: 1px solid @border; }
#RailTitle { font-size: 15pt; font-weight: 600; }
QPushButton[tabStyle] { text-align: left; padding: 8px 16px; border-radius: 8px; border: none;
  background: transparent; font-size: 11pt; min-height: 24px; }
QPushButton[tabStyle="PageTab"]:hover { background: @hover; }
QPushButton[tabStyle="CurrentTab"] { background: @accent; color: @accentText; font-weight: 600; }
QPushButton[tabStyle]:focus { outline: none; border: 2px solid @focus; padding: 6px 14px; }
#PageTitle { font-size: 18pt; font-weight: 600; }
#SectionTitle { font-size: 12pt; font-weight: 600; }
#MutedText, QLabel[muted="true"] { color: @muted; }
QPushButton { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 6px 16px;
  min-height: 20px; }
QPushButton:hover { background: @hover; }
QPushButton:focus { border: 2px solid @focus; padding: 5px 15px; }
QPushButton:disabled { color: @muted; }
QPushButton:checked { background: @accent; color: @accentText; border-color: @accent; }
QPushButton[primary="true"] { background: @accent; color: @accentText; border-color: @accent; font-weight: 600; }
QPushButton#MoreActionsButton { padding-left: 12px; padding-right: 12px; }
QPushButton#MoreActionsButton::menu-indicator { image: none; width: 0px; }
QLineEdit, QComboBox { background: @surface; border: 1px solid @border; border-radius: 6px;
  padding: 5px 10px; min-height: 22px; selection-background-color: @accent; selection-color: @accentText; }
QLineEdit:focus, QComboBox:focus { border: 2px solid @focus; padding: 4px 9px; }
QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/settings/@chevron.svg); width: 12px; height: 12px; }
QPushButton[segment="first"] { border-top-right-radius: 0; border-bottom-right-radius: 0; }
QPushButton[segment="middle"] { border-radius: 0; border-left: none; }
QPushButton[segment="last"] { border-top-left-radius: 0; border-bottom-left-radius: 0; border-left: none; }
QPushButton[quiet="true"] { border: none; background: transparent; padding: 6px 10px; }
QPushButton[quiet="true"]:hover { background: @hover; }
QPushButton[quiet="true"]:focus { border: 2px solid @focus; padding: 4px 8px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @border; selection-background-color: @accent;
  selection-color: @accentText; outline: none; }
QRadioButton { spacing: 8px; padding: 4px 0; }
QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px; border: 2px solid @muted; background: @surface; }
QRadioButton::indicator:checked { border: 5px solid @accent; width: 8px; height: 8px; }
QRadioButton::indicator:focus { border-color: @accent; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @border; border-radius: 4px; min-height: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
#Card { background: @surface; border: 1px solid @border; border-radius: 8px; }
#SettingRow { border: none; border-bottom: 1px solid @border; }
#SettingRow[last="true"] { border-bottom: none; }
#WarningBar { background: @warning; border: 1px solid @warningBorder; border-radius: 8px; }
#WarningTitle { font-weight: 600; }
#WarningClose { border: none; background: transparent; padding: 2px 8px; font-size: 12pt; }
#Notice { background: @noticeBg; border-radius: 8px; }
#NoticeText { color: @noticeText; font-weight: 600; }
QToolTip { background: @surface; color: @text; border: 1px solid @border; padding: 4px; }
)");
  // The order matters, because a name that begins with another one has to be replaced first. If
  // @accent came before @accentText, "@accentText" would turn into "#243352Text" in the light
  // look; @warningBorder and @warning are the same case. @focus has no colour of its own and takes
  // the accent.
  const std::pair<const char*, QColor> names[] = {
      {"@noticeBg", c.noticeBackground}, {"@noticeText", c.noticeText}, {"@accentText", c.accentText},
      {"@warningBorder", c.warningBorder}, {"@warning", c.warning}, {"@window", c.window},
      {"@rail", c.rail}, {"@surface", c.surface}, {"@backdrop", c.backdrop}, {"@text", c.text},
      {"@muted", c.mutedText}, {"@border", c.border}, {"@accent", c.accent}, {"@hover", c.hover},
      {"@focus", c.accent},
  };
  // replace() changes every occurrence. The inserted values contain no @, so a later round cannot
  // hit the result of an earlier one.
  for (const auto& [name, color] : names) sheet.replace(QLatin1String(name), Hex(color));
  // This is part of a file name and not a colour, so it does not go through Hex(). The light look
  // gets url(:/settings/chevron-dark.svg).
  sheet.replace(QLatin1String("@chevron"), QLatin1String(c.chevron));
  return sheet;
}

// Can be called again while windows are open: Qt passes the new palette and sheet on to the
// existing widgets.
void ApplyApplicationTheme(bool dark) {
  const ThemeColors& colors = ThemeColorsFor(dark);
  // Fusion takes its colours from the palette, which some native styles do only in part. The
  // comparison ignores case, and setStyle() takes ownership of the new style.
  if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(PaletteOf(colors));
  qApp->setStyleSheet(ThemeStyleSheet(colors));
}

// Takes the first of the two families that is installed. When neither is, the application's font
// stays as it is and its family is returned, so the result alone does not mean that a CJK font was
// found.
QString SetApplicationFont() {
  for (const QString& family : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")}) {
    if (QFontDatabase::hasFamily(family)) {
      QFont font(family);
      // The F variant is needed for the half point. Widgets with a font-size in the style sheet,
      // such as #PageTitle, use that size instead.
      font.setPointSizeF(10.5);
      font.setHintingPreference(QFont::PreferNoHinting);
      QApplication::setFont(font);
      return family;
    }
  }
  return QApplication::font().family();
}
