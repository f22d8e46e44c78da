/*
 * Reads and writes the set of favourite ids as plain UTF-8 lines. Writing sorts the ids first, so
 * equal sets give equal bytes, and an empty set gives an empty file that reads back as an empty
 * set, not as a missing file.
 */
#include "settings/gallery/favorites_file.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "settings/library/library_file.h"
#include "settings/base/replace_file.h"

std::filesystem::path FavoritesFile(const std::filesystem::path& dataFolder) { return dataFolder / "favorite-skins.txt"; }

std::optional<QSet<QString>> ReadFavorites(const std::filesystem::path& dataFolder) {
  const std::optional<QByteArray> bytes = ReadLibraryBytes(FavoritesFile(dataFolder));
  if (!bytes) return std::nullopt;
  QString text = QString::fromUtf8(*bytes);
  // A byte order mark left in the text would become part of the first id, which would then match
  // no skin.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // Lines end at CR LF, LF or CR; a break at the very end starts no further line.
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(kBreak);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // "a", CR LF, "b", CR LF splits into "a", "b" and an empty rest that was dropped above. Repeated
  // lines merge in the set.
  return QSet<QString>(lines.begin(), lines.end());
}

std::string EncodeFavorites(const QSet<QString>& favorites) {
  QStringList ids(favorites.begin(), favorites.end());
  std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
  std::string text;
  for (const QString& id : ids) text += id.toStdString() + "\r\n";
  return text;
}

void SaveFavorites(const std::filesystem::path& dataFolder, const QSet<QString>& favorites) {
  ReplaceFileContents(FavoritesFile(dataFolder), EncodeFavorites(favorites));
}
