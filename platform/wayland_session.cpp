/*
 * Detects a Wayland session from the environment and shows a notice about typing there, using a
 * marker file in the given folder to remember that it was shown.
 */
#include "platform/wayland_session.h"

#include <QMessageBox>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/files.h"

namespace {

constexpr char kShownMarker[] = "wayland-notice-shown";

constexpr char kNotice[] =
    "当前桌面是 Wayland 会话，猫咪桌宠通过 XWayland 运行。\n\n"
    "Wayland 不允许一个程序看到在其他程序里敲下的键：猫咪只会跟着在 X11（XWayland）程序里的打字敲键，"
    "原生 Wayland 窗口里的打字它感觉不到。鼠标和其他功能不受影响。\n\n"
    "需要完整的打字互动时，请在登录时选择 X11（Xorg）会话。";

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool IsWaylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  if (type != nullptr && std::strcmp(type, "wayland") == 0) return true;
  return Set("WAYLAND_DISPLAY");
}

void TellOnceAboutWaylandTyping(const std::filesystem::path& folder) {
  if (!IsWaylandSession()) return;
  if (!folder.empty()) {
    const std::filesystem::path marker = folder / kShownMarker;
    std::error_code error;
    // If the lookup itself fails, exists returns false and the notice is shown.
    if (std::filesystem::exists(marker, error)) return;
    std::filesystem::create_directories(folder, error);
    // When the marker cannot be written the notice simply comes again next time.
    static_cast<void>(WriteFileDurably(marker, "1\n"));
  }
  // The box has no parent and outlives this function; WA_DeleteOnClose makes Qt delete it when the
  // user closes it.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Purrkey"), QString::fromUtf8(kNotice));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}
