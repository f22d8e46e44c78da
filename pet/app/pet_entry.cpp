/*
 * Runs the whole process: parses the command line, creates the Qt application, builds a PetApp,
 * runs the chosen mode and turns an exception into one report and exit code 1. StartAndRun builds
 * the parts in the order they depend on each other: preferences, window, renderer, input, then the
 * session watchers. PetApp's destructor undoes this before the report is made.
 */
#include "pet/app/pet_entry.h"

#include <QApplication>
#include <QIcon>
#include <exception>
#include <memory>

#include "pet/app/error_report.h"
#include "pet/app/frame_loop.h"
#include "pet/app/pet_app.h"
#include "pet/app/pet_control.h"
#include "pet/app/pet_events.h"
#include "pet/app/pet_input.h"
#include "pet/app/pet_modes.h"
#include "pet/app/pet_setup.h"
#include "pet/app/pet_skin.h"
#include "pet/app/reference_resources.h"
#include "pet/app/self_test_modes.h"
#include "pet/app/verify_settings.h"
#include "pet/app/verify_skins.h"
#include "pet/link/preview_service.h"
#include "pet/render/pet_state.h"
#include "platform/frame_clock.h"
#include "platform/instance.h"
#include "platform/pet_window.h"
#include "platform/program_icon.h"
#include "platform/rasteriser_threads.h"
#include "platform/screen.h"
#include "platform/session_monitor.h"
#include "platform/session_signals.h"
#include "platform/wayland_session.h"
#include "platform/show_socket.h"

namespace {

constexpr char kInstanceLockName[] = "Purrkey023.Native.Instance.lock";
constexpr int kProvisionalWidth = 504;
constexpr int kProvisionalHeight = 374;

// Qt never sees the pet's own arguments. The off-screen modes run on Qt's offscreen platform, so
// they need no display at all.
std::unique_ptr<QApplication> CreateQtApplication(bool offscreen) {
  // QApplication keeps a reference to argc and the argv pointers for its whole life, so these have
  // to outlive this function.
  static int argc = 1;
  static char name[] = "Purrkey";
  static char* argv[] = {name, nullptr};
  // The platform has to be set before the constructor, which reads the variable. The display is
  // checked beforehand because Qt aborts the process when it cannot connect, which would bypass
  // the failure report.
  if (offscreen)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  else if (!DisplayAvailable())
    ThrowHResult(E_FAIL);
  return std::make_unique<QApplication>(argc, argv);
}

// A second interactive start asks the running pet to show itself.
bool HandOverToRunningPet(PetApp& app) {
  // Kept in the app so that the lock is held for the whole run. An empty result is taken to mean
  // that another pet is running.
  app.instanceLock = InstanceLock::TryAcquire(kInstanceLockName);
  if (app.instanceLock) return false;
  PostShowRequest();
  return true;
}

void CreatePetWindow(PetApp& app) {
  app.window = std::make_unique<PetWindow>(app.capture, PetEventsTo(app));
  app.window->setIcon(ProgramIcon());
  // Without a saved position the window starts at the screen origin.
  const QPoint origin = app.preferences.position ? QPoint(app.preferences.x, app.preferences.y) : QPoint(0, 0);
  app.window->SetDeviceGeometry(QRect(origin, QSize(kProvisionalWidth, kProvisionalHeight)));
}

// For modes that cannot work without an output directory. When it is missing, ReportFailure stays
// silent because a mode was named, so exit code 1 is the only sign. The benchmark and preview
// modes get the path unchecked, as it may be empty.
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
    case PetMode::kSkinPreviews:
      RunPreviewService(*app.pet, app.activeSkin, commandLine.outputDir, commandLine.extra);
      return;
  }
}

void StartAndRun(PetApp& app, const PetCommandLine& commandLine) {
  // The classic shape stands unless the interactive start or a verification run with an extra
  // argument chooses another.
  Shape shape = ClassicSkin().shape;
  if (app.mode == PetMode::kInteractive) {
    // Returning here counts as success: the second process exits with 0 and never creates a
    // window.
    if (HandOverToRunningPet(app)) return;
    // Has to come before CreatePetWindow, which reads the saved position, and before the preferred
    // skin is chosen.
    app.preferences = LoadPreferences();
    shape = ChoosePreferredSkin(app);
    app.showListener = ListenForShowRequests(PetEventsTo(app));
  } else if (TraitsOf(app.mode).verification && !commandLine.extra.empty()) {
    shape = ChooseSkinToVerify(app, commandLine.extra);
  }
  // Off-screen modes leave window, input and session null, so code they share with the windowed
  // modes must not assume these exist.
  const bool windowed = !TraitsOf(app.mode).offscreen;
  if (windowed) CreatePetWindow(app);
  UseBuiltInTailRecording();
  // Comes after the window, which the renderer's GL surface draws on, and before CreatePetInput,
  // which attaches a layer to that renderer.
  CreatePet(app, shape);
  if (app.mode == PetMode::kInteractive)
    app.pet->frameState.tailTimeOffset = SystemUptimeSeconds();
  // The label layer is in place first, so the skin's key-ink colours reach it too.
  if (windowed) CreatePetInput(app);
  ApplyActiveSkin(app);
  // Named after the window id, which is final once the window has its GL surface.
  if (app.mode == PetMode::kInteractive) app.controlSocket = std::make_unique<PetControlSocket>(app);
  if (windowed) {
    app.session = std::make_unique<SessionMonitor>(PetEventsTo(app));
    // Without a login session to watch the pet simply never pauses for one.
    if (!app.capture) app.session->WatchSession();
    // A termination signal becomes an ordinary close event, so the loop ends normally, an
    // interactive run saves its preferences and the destructors run.
    app.terminationSignals = std::make_unique<TerminationSignals>(
        [events = PetEventsTo(app)] { events(PetEvent::Of(PetEventType::kClose)); });
  }
  if (app.mode == PetMode::kInteractive) TellOnceAboutWaylandTyping(app.preferences.filePath.parent_path());
  RunMode(app, commandLine);
}

}  // namespace

int RunPet(int argc, char** argv) {
  const PetCommandLine commandLine = ParsePetCommandLine(argc, argv);
  const std::optional<PetMode> mode = ParsePetMode(commandLine.mode);
  // Declared outside the try block so that it outlives the PetApp and can still show the message
  // box. If creating it failed it is null, and ReportFailure gets withGui as false.
  std::unique_ptr<QApplication> qt;
  HRESULT failure = S_OK;
  try {
    // An unknown mode is thrown inside the try block, so it takes the same path to the report as
    // other failures.
    if (!mode) ThrowHResult(E_INVALIDARG);
    SetUpSoftwareRasteriserThreads(!TraitsOf(*mode).offscreen);
    qt = CreateQtApplication(TraitsOf(*mode).offscreen);
    PetApp app(*mode);  // torn down before the failure is reported
    StartAndRun(app, commandLine);
  } catch (...) {
    failure = HResultFromException(std::current_exception());
  }
  if (Failed(failure)) ReportFailure(failure, commandLine, qt != nullptr);
  return Failed(failure) ? 1 : 0;
}
