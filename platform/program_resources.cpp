/*
 * Copies a Qt resource under :/rc/ into a string, or gives nullopt when it cannot be opened.
 */
#include "platform/program_resources.h"

#include <QFile>

std::optional<std::string> LoadProgramResource(const std::string& name) {
  QFile file(QStringLiteral(":/rc/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // The explicit size keeps zero bytes inside binary data.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
