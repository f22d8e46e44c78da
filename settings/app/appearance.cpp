/*
 * Converts the appearance choice to and from the single word kept in its file, and settles which
 * choice a start uses. Text that is not recognised leads to System, so a damaged file cannot stop
 * the program here.
 */
#include "settings/app/appearance.h"

#include "settings/library/library_file.h"
#include "settings/base/replace_file.h"

Appearance AppearanceFromText(const QString& text) {
  const QString word = text.trimmed();
  if (word == u"Light") return Appearance::Light;
  if (word == u"Dark") return Appearance::Dark;
  // "Default", the word written for System, has no test of its own and arrives here, which keeps
  // writing and reading symmetrical.
  return Appearance::System;
}

QString AppearanceName(Appearance appearance) {
  switch (appearance) {
    case Appearance::Light: return QStringLiteral("Light");
    case Appearance::Dark: return QStringLiteral("Dark");
    case Appearance::System: break;
  }
  return QStringLiteral("Default");
}

std::filesystem::path AppearanceFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "settings-appearance.txt";
}

Appearance ReadAppearance(const std::filesystem::path& dataFolder) {
  const std::optional<QByteArray> text = ReadLibraryBytes(AppearanceFile(dataFolder));
  return text ? AppearanceFromText(QString::fromUtf8(*text)) : Appearance::System;
}

void WriteAppearance(const std::filesystem::path& dataFolder, Appearance appearance) {
  ReplaceFileContents(AppearanceFile(dataFolder), AppearanceName(appearance).toStdString());
}

Appearance RestoredAppearance(const QString& commandLineAppearance, const std::filesystem::path& dataFolder) {
  // Compared without trimming: " Dark" or "Default" does not count as a choice and the file
  // decides.
  if (commandLineAppearance == u"Light" || commandLineAppearance == u"Dark")
    return AppearanceFromText(commandLineAppearance);
  return ReadAppearance(dataFolder);
}
