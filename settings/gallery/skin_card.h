#pragma once
// One tile of the gallery: a built-in skin from the catalogue or a personal skin from the library,
// with its thumbnail once rendered and the marks the tile shows.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "pet/skins/shape.h"

struct SkinCard {
  QString id;           // built-in id, or "user:" + GUID
  QString name;
  QString description;  // for a personal skin: base name + " · " + base description
  QString baseId;       // equals id for a built-in skin
  QString breed;        // group key of the listing, or the id when the listing has none
  QStringList aliases;  // alternative ids of a built-in skin
  Shape ownShape{};     // the built-in skin's own shape
  Shape shape{};        // the shape shown: own shape with the library's stored values over it
  QString groupLabel;   // breed display name the card is grouped under
  int index = 0;        // listing index for preview requests (a personal card uses its base's)
  bool imported = false;

  bool selected = false;
  bool active = false;  // the skin in use on the pet
  bool favorite = false;
  QImage preview;       // null until rendered
  bool requested = false;

  bool personal() const { return id != baseId; }
  // A built-in skin whose shape the user changed.
  bool edited() const { return !personal() && shape != ownShape; }
  QString tileId() const { return QStringLiteral("Skin_") + id; }
  QString favoriteId() const { return QStringLiteral("Star_") + id; }
  QString favoriteLabel() const;
  QString tileLabel() const;

  // What a Mark changed, for the tile to redraw.
  struct Changes {
    bool marks = false;     // selected or active
    bool favorite = false;
  };
  Changes Mark(bool isSelected, bool isActive, bool isFavorite);
};

using SkinCardPtr = std::shared_ptr<SkinCard>;
using CardList = std::vector<SkinCardPtr>;
