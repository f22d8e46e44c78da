#pragma once
// The settings program's command line: the pet window, an optional appearance, an optional
// data folder.
#include <QString>
#include <QStringList>
#include <filesystem>

struct SettingsCommandLine {
  QString petWindow;           // position 1, parsed by PetConnection
  QString appearance;          // position 2 when it is exactly "Light" or "Dark", else empty
  std::filesystem::path dataFolder;  // position 3, else the default data folder
};

// `arguments` as QCoreApplication::arguments() gives them: the program path first.
SettingsCommandLine ParseSettingsCommandLine(const QStringList& arguments);

// The folder the pet keeps its preferences in: "Purrkey-GPU" in the local data folder.
std::filesystem::path DefaultDataFolder();
