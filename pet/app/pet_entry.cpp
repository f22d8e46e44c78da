#include "pet/app/pet_entry.h"

#include <QApplication>
#include <QIcon>
#include <exception>
#include <memory>

#include "pet/app/error_report.h"
#include "pet/app/frame_loop.h"
#include "pet/app/pet_app.h"
#include "pet/app/pet_input.h"
#include "pet/app/pet_modes.h"
#include "pet/app/pet_setup.h"
#include "pet/app/pet_skin.h"
#include "pet/app/pet_state.h"
#include "pet/app/pet_window_proc.h"
#include "pet/app/reference_resources.h"
#include "pet/app/self_test_modes.h"
#include "pet/app/verify_settings.h"
#include "pet/app/verify_skins.h"
#include "pet/link/preview_service.h"
#include "platform/frame_clock.h"
#include "platform/instance.h"
#include "platform/pet_window.h"
#include "platform/program_icon.h"
#include "platform/screen.h"
#include "platform/session_monitor.h"
#include "platform/session_signals.h"

namespace {

constexpr char kInstanceLockName[] = "Purrkey023.Native.Instance.lock";
constexpr char kShowSocketName[] = "Mowsel023.Show.9B85938F";
constexpr int kProvisionalWidth = 504;
constexpr int kProvisionalHeight = 374;

// Qt never sees the pet's own arguments. The off-screen modes run on Qt's offscreen platform, so
// they need no display at all.
std::unique_ptr<QApplication> CreateQtApplication(bool offscreen) {
  static int argc = 1;
  static char name[] = "Purrkey";
  static char* argv[] = {name, nullptr};
  if (offscreen)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  else if (!DisplayAvailable())
    ThrowHResult(E_FAIL);
  return std::make_unique<QApplication>(argc, argv);
}

// A second interactive start asks the running pet to show itself.
bool HandOverToRunningPet(PetApp& app) {
  app.instanceLock = InstanceLock::TryAcquire(kInstanceLockName);
  if (app.instanceLock) return false;
  PostedMessage show;
  show.message = WM_PET_SHOW;
  PostToSocket(SessionObjectPath(kShowSocketName), show);
  return true;
}

void ListenForShowRequests(PetApp& app) {
  PetApp* target = &app;
  app.showListener = std::make_unique<PostedMessageListener>(
      SessionObjectPath(kShowSocketName), [target](const PostedMessage& message) {
        if (message.message == WM_PET_SHOW) PetWindowProc(target, WM_PET_SHOW, 0, 0);
      });
}

void CreatePetWindow(PetApp& app) {
  PetApp* target = &app;
  app.window = std::make_unique<PetWindow>(
      app.capture, [target](WindowMessage message, WParam wParam, LParam lParam) {
        return PetWindowProc(target, message, wParam, lParam);
      });
  app.window->setIcon(ProgramIcon());
  const QPoint origin = app.preferences.position ? QPoint(app.preferences.x, app.preferences.y) : QPoint(0, 0);
  app.window->SetDeviceGeometry(QRect(origin, QSize(kProvisionalWidth, kProvisionalHeight)));
}

const std::string& RequireOutputDir(const PetCommandLine& commandLine) {
  if (commandLine.outputDir.empty()) ThrowHResult(E_INVALIDARG);
  return commandLine.outputDir;
}

void RunMode(PetApp& app, const PetCommandLine& commandLine) {
  switch (app.mode) {
    case PetMode::kInteractive:
    case PetMode::kCapture: RunFrameLoop(app); return;
    case PetMode::kCaptureOnce: RunCaptureOnce(app); return;
    case PetMode::kVerify: RunReferenceRenders(app, RequireOutputDir(commandLine), true); return;
    case PetMode::kVerifyRender: RunReferenceRenders(app, RequireOutputDir(commandLine), false); return;
    case PetMode::kBenchmark: RunBenchmark(app, commandLine.outputDir); return;
    case PetMode::kVerifySkins: RunSkinSelfTest(app, RequireOutputDir(commandLine)); return;
    case PetMode::kVerifySettings: RunSettingsTestRun(app, RequireOutputDir(commandLine), commandLine.extra); return;
    case PetMode::kSkinPreviews: RunPreviewService(app, commandLine.outputDir, commandLine.extra); return;
  }
}

void StartAndRun(PetApp& app, const PetCommandLine& commandLine) {
  Shape shape = ClassicSkin().shape;
  if (app.mode == PetMode::kInteractive) {
    if (HandOverToRunningPet(app)) return;
    app.preferences = LoadPreferences();
    shape = ChoosePreferredSkin(app);
    ListenForShowRequests(app);
  }
  const bool windowed = !TraitsOf(app.mode).offscreen;
  if (windowed) CreatePetWindow(app);
  UseBuiltInTailRecording();
  CreatePet(app, shape);
  if (app.mode == PetMode::kInteractive)
    app.pet->frameState.tailTimeOffset = SystemUptimeSeconds();
  // The label layer is in place first, so the skin's key-ink colours reach it too.
  if (windowed) CreatePetInput(app);
  ApplyActiveSkin(app);
  if (windowed) {
    PetApp* target = &app;
    app.session = std::make_unique<SessionMonitor>([target](WindowMessage message, WParam wParam, LParam lParam) {
      PetWindowProc(target, message, wParam, lParam);
    });
    // Without a login session to watch the pet simply never pauses for one.
    if (!app.capture) app.session->WatchSession();
    app.terminationSignals = std::make_unique<TerminationSignals>([target] { PetWindowProc(target, WM_CLOSE, 0, 0); });
  }
  RunMode(app, commandLine);
}

}  // namespace

int RunPet(int argc, char** argv) {
  const PetCommandLine commandLine = ParsePetCommandLine(argc, argv);
  const std::optional<PetMode> mode = ParsePetMode(commandLine.mode);
  std::unique_ptr<QApplication> qt;
  HRESULT failure = S_OK;
  try {
    if (!mode) ThrowHResult(E_INVALIDARG);
    qt = CreateQtApplication(TraitsOf(*mode).offscreen);
    PetApp app(*mode);  // torn down before the failure is reported
    StartAndRun(app, commandLine);
  } catch (...) {
    failure = HResultFromException(std::current_exception());
  }
  if (Failed(failure)) ReportFailure(failure, commandLine, qt != nullptr);
  return Failed(failure) ? 1 : 0;
}
