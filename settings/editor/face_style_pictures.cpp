/*
 * Looks up a choice's picture in the embedded resources; a null icon means there is none.
 */
#include "settings/editor/face_style_pictures.h"

#include <QFile>

QIcon FaceStylePicture(const QString& prefix, int choice) {
  if (prefix.isEmpty()) return {};
  const QString path = QStringLiteral(":/settings/face/%1-%2.png").arg(prefix).arg(choice);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}
