#include "pet/app/pet_input.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cmath>

#include "pet/app/pet_app.h"
#include "pet/app/window_placement.h"
#include "pet/behaviour/input_host.h"
#include "pet/behaviour/input_state.h"
#include "platform/frame_clock.h"
#include "platform/pet_window.h"
#include "platform/screen.h"

namespace {

ScreenRect ToScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

class PetInputHost : public InputHost {
 public:
  explicit PetInputHost(PetApp& app) : app_(app) {}

  bool FollowKeyboard() const override { return app_.preferences.followKeyboard; }
  bool KeyInkEnabled() const override { return app_.preferences.keyInk; }
  bool PetActive() const override { return app_.shownAndRunning(); }
  bool LoopRunning() const override { return app_.running; }
  double Now() const override { return FrameClockNow(); }

  // Global raw input arrives through WM_INPUT once an X input source selects it; until then
  // nothing is selected and the registration always succeeds.
  HRESULT RegisterRawInput(RawDeviceChange, RawDeviceChange) override { return S_OK; }
  bool IsKeyDown(std::uint32_t) override { return false; }

  std::optional<ScreenPoint> CursorPosition() override {
    const std::optional<QPoint> pointer = PointerPosition();
    if (!pointer) return std::nullopt;
    return ScreenPoint{pointer->x(), pointer->y()};
  }
  ScreenRect VirtualScreen() override { return ToScreenRect(VirtualScreenRect()); }
  ScreenRect ClientArea() override { return ToScreenRect(app_.window->DeviceGeometry()); }
  ScreenPoint WindowOrigin() override {
    const QPoint origin = app_.window->DeviceGeometry().topLeft();
    return {origin.x(), origin.y()};
  }
  std::int32_t DragDistance() override {
    return static_cast<std::int32_t>(
        std::lround(QGuiApplication::styleHints()->startDragDistance() * app_.window->devicePixelRatio()));
  }
  void MoveWindow(ScreenPoint origin) override { app_.window->MoveTo(QPoint(origin.x, origin.y)); }
  void FitToMonitor() override { ::FitToMonitor(app_, false); }
  void SetCapture() override { app_.window->SetCapture(); }
  void ReleaseCapture() override {
    if (app_.window->HasCapture()) app_.window->ReleaseCapture();
  }

  void KeepAwake(double seconds) override { ::KeepAwake(app_, seconds); }
  void FrameDueNow() override { ::FrameDueNow(app_); }
  void ClearKeyInkLabels() override {}  // no label layer is drawn in this build

 private:
  PetApp& app_;
};

}  // namespace

void CreatePetInput(PetApp& app) {
  app.inputHost = std::make_unique<PetInputHost>(app);
  app.input = std::make_unique<InputState>(*app.inputHost);
}
