#include "settings/shape/preset_choices.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "pet/skins/shape_presets.h"
#include "settings/library/settings_error.h"

namespace {

// The shared reader skips a file it cannot open; here that is a failure the user is told about.
void CheckReadable(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno != ENOENT && errno != ENOTDIR) throw SettingsError(SystemErrorMessage(HResultFromErrno(errno)));
}

}  // namespace

QList<PresetChoice> ReadPresetChoices(const std::filesystem::path& dataFolder, const Shape& own) {
  CheckReadable(ShapePresetFile(dataFolder));
  QList<PresetChoice> choices;
  for (const ShapePreset& preset : ReadShapePresets(dataFolder))
    if (preset.values != own) choices.append({QString::fromStdString(preset.name), preset.values});
  return choices;
}
