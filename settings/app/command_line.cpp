/*
 * Reads the settings program's arguments by position and fills in the default data folder.
 */
#include "settings/app/command_line.h"

#include "platform/data_folders.h"

std::filesystem::path DefaultDataFolder() {
  const std::filesystem::path local = LocalDataFolder();
  // Appending to an empty path would give a folder relative to the working directory.
  return local.empty() ? std::filesystem::path() : local / "Purrkey-GPU";
}

SettingsCommandLine ParseSettingsCommandLine(const QStringList& arguments) {
  SettingsCommandLine line;
  if (arguments.size() > 1) line.petWindow = arguments[1];
  // An unknown word still uses up position 2; the folder stays in position 3.
  if (arguments.size() > 2 && (arguments[2] == u"Light" || arguments[2] == u"Dark")) line.appearance = arguments[2];
  line.dataFolder = arguments.size() > 3 && !arguments[3].isEmpty() ? std::filesystem::path(arguments[3].toStdString())
                                                                     : DefaultDataFolder();
  return line;
}
