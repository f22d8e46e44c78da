/*
 * Parses one tab-separated catalog line into a CatalogSkin, and gives nothing when it has fewer
 * than seven fields or its shape text does not parse. Further fields are ignored.
 */
#include "settings/preview/catalog_skin.h"

std::optional<CatalogSkin> ParseCatalogSkin(const QString& line, int index) {
  const QStringList fields = line.split(u'\t');
  if (fields.size() < 7) return std::nullopt;
  const std::optional<Shape> shape = ParseShapeText(fields[3].toStdString(), false);
  if (!shape) return std::nullopt;
  // Splitting an empty string would give a list holding one empty string, so an empty last field
  // is mapped to an empty list.
  return CatalogSkin{index,
                     fields[0],
                     fields[1],
                     fields[2],
                     *shape,
                     fields[4],
                     fields[5] == u"1",
                     fields[6].isEmpty() ? QStringList() : fields[6].split(u',')};
}
