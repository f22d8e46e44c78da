#include "platform/program_icon.h"

// The base image comes first, then one file per size, such as :/rc/101-16.png.
QIcon ProgramIcon() {
  QIcon icon(QStringLiteral(":/rc/101.png"));
  for (int size : {16, 22, 24, 32, 48, 128, 256}) icon.addFile(QStringLiteral(":/rc/101-%1.png").arg(size));
  return icon;
}
