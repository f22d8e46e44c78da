#pragma once
// The settings window's two looks: colours of our own for light and dark, applied to the whole
// application (palette and style sheet), so dialogs and menus match the window.
#include <QColor>
#include <QString>

struct ThemeColors {
  QColor window;      // page background
  QColor rail;        // navigation rail
  QColor surface;     // cards, fields, dialogs
  QColor backdrop;    // behind a thumbnail
  QColor text;
  QColor mutedText;
  QColor border;
  QColor accent;      // selection, current tab, primary buttons
  QColor accentText;  // text on the accent
  QColor hover;
  QColor warning;     // warning bar background
  QColor warningBorder;
  QColor noticeBackground;
  QColor noticeText;
  const char* chevron;  // the drop-down arrow picture drawn in the text colour
};

const ThemeColors& ThemeColorsFor(bool dark);

// Palette, style and style sheet of the application for the chosen look.
void ApplyApplicationTheme(bool dark);

// The style sheet alone, for tests and tools that look at it.
QString ThemeStyleSheet(const ThemeColors& colors);

// The CJK font the window uses, when it is installed; its family name.
QString SetApplicationFont();
