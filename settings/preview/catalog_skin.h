#pragma once
// One skin of the preview service's catalogue listing.
#include <optional>

#include <QString>
#include <QStringList>

#include "pet/skins/shape.h"

struct CatalogSkin {
  int index = 0;  // its number in render requests
  QString id;
  QString name;
  QString description;
  Shape shape{};  // the skin's own shape
  QString group;  // sub-folder of the built-in skins folder, empty otherwise
  bool imported = false;  // from the user's custom skins folder
  QStringList alternativeIds;  // ids that resolve to this skin
};

// Fields separated by tabs: id, name, description, shape text, group, imported, alternative ids.
// Nothing when a field is missing or the shape does not parse.
std::optional<CatalogSkin> ParseCatalogSkin(const QString& line, int index);
