#include "pet/app/settings_launch.h"

#include <QMessageBox>

#include "pet/app/pet_app.h"

namespace {

constexpr char kSettingsMissing[] = "无法打开设置。请从完整的 Purrkey 安装包恢复 settings 文件夹。";

}  // namespace

// This build of the pet carries no settings program, so every request ends in the warning the
// pet shows when the settings folder is missing.
void OpenSettings(PetApp& app, int page) {
  app.settingsPage = page;
  QMessageBox::warning(nullptr, QStringLiteral("Purrkey"), QString::fromUtf8(kSettingsMissing));
}
