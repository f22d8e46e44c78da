// Purrkey.Settings: the settings window the pet starts with its window id on the command line.
#include <QApplication>

#include "settings/app/command_line.h"
#include "settings/app/main_window.h"
#include "settings/app/theme.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Purrkey.Settings"));
  QApplication::setApplicationDisplayName(QStringLiteral("Purrkey 设置"));
  QApplication::setApplicationVersion(QStringLiteral(PURRKEY_SETTINGS_VERSION));
  SetApplicationFont();
  MainWindow window(ParseSettingsCommandLine(QApplication::arguments()));
  window.show();
  return QApplication::exec();
}
