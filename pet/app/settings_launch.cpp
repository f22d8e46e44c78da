/*
 * Starts the settings program, keeps hold of its process and reaches it through the socket of its
 * main window. A request to open a page goes as a message to a program that is already running;
 * otherwise a new process is started with the pet's handle, theme and data folder as arguments. If
 * the start fails, a warning or the pet's own skin dialog takes its place. The launcher is created
 * on first use and dropped when the settings program is closed.
 */
#include "pet/app/settings_launch.h"

#include <sys/stat.h>

#include <QMessageBox>
#include <QWindow>

#include "pet/app/pet_app.h"
#include "pet/app/pet_control.h"
#include "pet/app/pet_menu.h"
#include "pet/app/pet_skin_dialog.h"
#include "pet/app/settings_launch_process.h"
#include "platform/control_client.h"
#include "platform/data_folders.h"
#include "platform/instance.h"
#include "platform/pet_window.h"

namespace {

constexpr std::chrono::milliseconds kPostTimeout(250);

constexpr char kSettingsMissing[] = "无法打开设置。请从完整的 Purrkey 安装包恢复 settings 文件夹。";

void ShowSettingsMissingWarning(PetApp& app) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Purrkey"), QString::fromUtf8(kSettingsMissing));
  if (app.window) {
    // winId() forces the native window into being; before that windowHandle() can be null, and the
    // parent could not be set.
    box.winId();
    box.windowHandle()->setTransientParent(app.window.get());
  }
  box.exec();
}

}  // namespace

std::filesystem::path DefaultSettingsProgram() { return ExecutableFolder() / "settings" / "Purrkey.Settings"; }

std::vector<std::string> SettingsArguments(std::uint64_t petWindow, const std::string& theme,
                                           const std::filesystem::path& dataFolder) {
  std::vector<std::string> arguments{std::to_string(petWindow)};
  if (theme.empty()) return arguments;
  std::string folder = dataFolder.string();
  // A folder such as "/data/" becomes "/data/.", which names the same place without ending in a
  // separator.
  if (!folder.empty() && folder.back() == '/') folder += '.';
  arguments.push_back(theme);
  arguments.push_back(folder);
  return arguments;
}

SettingsLauncher::SettingsLauncher(std::filesystem::path program)
    : program_(std::move(program)), runtimeFolder_(RuntimeDirectory()) {}

SettingsLauncher::~SettingsLauncher() = default;

HRESULT SettingsLauncher::Start(const std::vector<std::string>& arguments) {
  // The old process object goes first, so after a failed start the launcher holds none and
  // Running() gives false. Dropping it does not stop its child.
  process_.reset();
  return SettingsProcess::Start(program_, arguments, process_);
}

bool SettingsLauncher::Running() { return process_ && process_->Running(); }

std::optional<pid_t> SettingsLauncher::RunningProcess() {
  if (!Running()) return std::nullopt;
  return process_->pid();
}

std::optional<std::filesystem::path> SettingsLauncher::MainWindow() const {
  if (!process_) return std::nullopt;
  const std::filesystem::path socket = runtimeFolder_ / SettingsControlSocketName(process_->pid());
  struct stat status {};
  // lstat does not follow links, so only a socket at this very path counts as a shown main window.
  if (lstat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
  return socket;
}

bool SettingsLauncher::PostToMainWindow(std::uint32_t message, std::uint64_t wParam) {
  const std::optional<std::filesystem::path> window = MainWindow();
  if (!window) return false;
  // A window that does not take the message promptly must not hold up the pet's frame loop.
  return PostControlFrame(*window, ControlFrame{message, wParam, 0, {}}, kPostTimeout);
}

// The settings window brings itself to the front when it receives the page: on X11 only the
// window's own program may raise it.
void OpenSettings(PetApp& app, int page) {
  // The page is not among the start arguments, so for a newly started program it is recorded only
  // here.
  app.settingsPage = page;
  if (!app.settings) app.settings = std::make_unique<SettingsLauncher>(DefaultSettingsProgram());
  if (app.settings->Running()) {
    // Without a shown main window the request is dropped, as the program is still starting.
    app.settings->PostToMainWindow(control_message::kSettingsShowPage, static_cast<std::uint64_t>(page));
    return;
  }
  // The control socket's handle is preferred, then the native window id; 0 is passed when the pet
  // has neither.
  const std::uint64_t petWindow =
      app.controlSocket ? app.controlSocket->HandleForLaunch() : app.window ? app.window->NativeId() : 0;
  const std::filesystem::path dataFolder = app.preferences.filePath.parent_path();
  if (Succeeded(app.settings->Start(SettingsArguments(petWindow, app.theme, dataFolder)))) return;
  if (page == kSettingsPagePreferences)
    ShowSettingsMissingWarning(app);
  else
    OpenSkinDialog(app);
}

void CloseSettingsProgram(PetApp& app) {
  // Posted before the reset, which destroys the launcher that knows the socket. Nothing here waits
  // for the program to end.
  if (app.settings && app.settings->Running()) app.settings->PostToMainWindow(control_message::kClose, 0);
  app.settings.reset();
}
