// Presents that show only the changed rectangles leave the window exactly as a whole present
// would: the frame everywhere, and what the present layer draws over it where it draws now.
// The layer draws with GL itself: epoxy's header before Qt's GL headers.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QWindow>
#include <tuple>

#include "pet/behaviour/tail.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_renderer.h"
#include "pet/render/present_layer.h"
#include "platform/gl_window_surface.h"
#include "platform/pet_window.h"
#include "platform/threadless_gl_screen.h"
#include "tests/app/skin_dialog_fixture.h"
#include "tests/app/window_pixels.h"
#include "tests/gl/built_in_skin.h"
#include "tests/gl/forwarding_surface.h"

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace {

constexpr int kW = 336;
constexpr int kH = 250;

// Waits up to `patience` for the window to show `expected`, then expects every pixel to match.
void ExpectWindowShows(const std::string& window, const WindowPixels& expected, std::chrono::milliseconds patience) {
  WindowPixels shown;
  PumpUntil([&] { return (shown = ReadWindowPixels(window)) == expected; }, patience);
  ASSERT_EQ(shown.rgb.size(), expected.rgb.size());
  long differing = 0;
  for (std::size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != expected.rgb[i];
  EXPECT_EQ(differing, 0);
}

// A solid red rectangle over the frame, moved by the test between presents.
class BoxLayer : public PresentLayer {
 public:
  Int4 box;
  Int4 PrepareOverFrame() override { return box; }
  HRESULT DrawOverFrame(int, int height) override {
    if (box.z <= box.x) return S_OK;
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, height - box.w, box.z - box.x, box.w - box.y);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
  }
  HRESULT Recolour(const KeyInkColors&) override { return S_OK; }
};

Frame SeatedCat(StageLayout& layout) {
  Frame frame{};
  for (Float4& v : frame.nativeShape) v = Float4{1, 1, 1, 1};
  frame.clockInput = Float4{1, 0.016f, 0, 1};
  frame.nativeTailMeta.x = -1;
  frame.desktopGaze = Float4{0.5f, 0.5f, 1, 0};
  frame.eyeCursor = Float4{0.5f, 0.5f, 1, 0};
  FitStage(frame, kW, kH, layout);
  return frame;
}

std::string ConnectionName(GlWindowSurface::Connection connection) {
  return connection == GlWindowSurface::Connection::kQt ? "QtConnection" : "OwnConnection";
}

// On the surface's own X connection, and on Qt's, the fall-back where GLX offers no connection
// of its own.
class WindowPresent : public ::testing::TestWithParam<GlWindowSurface::Connection> {
 protected:
  void SetUp() override {
    WidgetApplication();
    window_.setFlags(Qt::FramelessWindowHint);
    window_.resize(kW, kH);  // before the GL drawable is made for it
    std::unique_ptr<GlSurface> surface;
    ASSERT_EQ(GlWindowSurface::Create(&window_, false, surface, GetParam()), S_OK);
    window_.show();
    ASSERT_TRUE(PumpUntil([this] { return window_.isExposed(); }));
    ASSERT_EQ(PetRenderer::CreateRenderer(std::move(surface), renderer_), S_OK);
    renderer_->SetPresentLayer(&layer_);
    frame_ = SeatedCat(layout_);
    ASSERT_EQ(renderer_->SetStageLayout(layout_, false), S_OK);
    ASSERT_EQ(renderer_->RenderFrame(frame_, frame_, true, true), S_OK);
    ASSERT_EQ(renderer_->lastPresentRegions(), 0);
  }

  // The frame in the back buffer with the layer's box over it, as the window must show it.
  WindowPixels Expected() {
    std::vector<std::uint8_t> bgra(std::size_t{kW} * kH * 4);
    EXPECT_EQ(renderer_->ReadBackBuffer(bgra.data(), bgra.size()), S_OK);
    WindowPixels pixels{kW, kH, {}};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint8_t* p = &bgra[(std::size_t(y) * kW + x) * 4];
        const bool layer = x >= layer_.box.x && x < layer_.box.z && y >= layer_.box.y && y < layer_.box.w;
        pixels.rgb.push_back(layer ? 0xFF0000u : (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
      }
    return pixels;
  }

  void ExpectWindowShows(const WindowPixels& expected) {
    ::ExpectWindowShows(std::to_string(window_.winId()), expected, std::chrono::seconds(3));
  }

  QWindow window_;
  BoxLayer layer_;
  std::unique_ptr<PetRenderer> renderer_;
  StageLayout layout_;
  Frame frame_;
};

TEST_P(WindowPresent, BlinkFramesShowOnlyTheirBoxesAndTheWindowMatchesTheFrame) {
  Frame previous = frame_;
  for (float lid : {0.4f, 1.0f, 0.2f}) {
    Frame next = previous;
    next.clockInput.z = lid;
    ASSERT_EQ(renderer_->RenderFrame(previous, next, false, true), S_OK);
    ASSERT_TRUE(renderer_->lastFrame().partial);
    EXPECT_EQ(renderer_->lastPresentRegions(), 2) << "one per eye: the X server's GL offers sub-buffer copies";
    previous = next;
  }
  ExpectWindowShows(Expected());
}

TEST_P(WindowPresent, MovingLayerIsShownWhereItIsAndTakenOffWhereItWas) {
  layer_.box = Int4{10, 20, 60, 50};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  EXPECT_EQ(renderer_->lastPresentRegions(), 1);
  ExpectWindowShows(Expected());
  layer_.box = Int4{200, 150, 250, 190};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  EXPECT_EQ(renderer_->lastPresentRegions(), 2);
  ExpectWindowShows(Expected());
  layer_.box = Int4{};
  ASSERT_EQ(renderer_->PresentLastFrame(), S_OK);
  ExpectWindowShows(Expected());
}

INSTANTIATE_TEST_SUITE_P(Connections, WindowPresent,
                         ::testing::Values(GlWindowSurface::Connection::kOwnOrQt, GlWindowSurface::Connection::kQt),
                         [](const auto& info) { return ConnectionName(info.param); });

// The same window surface, except that frames are never drawn into its framebuffer: every
// present copies from the frame texture.
class CopyingSurface : public ForwardingSurface {
 public:
  using ForwardingSurface::ForwardingSurface;
  bool CanDrawIntoFramebuffer() const override { return false; }
};

// The same window surface without a screen that has no rasteriser threads.
class OneScreenSurface : public ForwardingSurface {
 public:
  using ForwardingSurface::ForwardingSurface;
  HRESULT CreateThreadlessSurface(std::unique_ptr<GlSurface>&) override { return E_NOTIMPL; }
};

long DifferingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  long differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return differing;
}

// One pet window with its renderer and a label layer.
struct Presenter {
  QWindow window;
  BoxLayer layer;
  std::unique_ptr<PetRenderer> renderer;
  int framesInWindow = 0;
  int composited = 0;
  int threadless = 0;

  enum class Drawing { kCopying, kOneScreen, kTwoScreens };
  void Open(Drawing drawing, const SkinResources& skin, const StageLayout& layout, const Frame& first) {
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(kW, kH);
    std::unique_ptr<GlSurface> surface;
    ASSERT_EQ(GlWindowSurface::Create(&window, false, surface), S_OK);
    if (drawing == Drawing::kCopying) surface = std::make_unique<CopyingSurface>(std::move(surface));
    if (drawing == Drawing::kOneScreen) surface = std::make_unique<OneScreenSurface>(std::move(surface));
    window.show();
    ASSERT_TRUE(PumpUntil([this] { return window.isExposed(); }));
    ASSERT_EQ(PetRenderer::CreateRenderer(std::move(surface), renderer), S_OK);
    renderer->SetPresentLayer(&layer);
    ASSERT_EQ(renderer->ApplySkinResources(skin), S_OK);
    ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
    ASSERT_EQ(renderer->RenderFrame(first, first, true, true), S_OK);
  }

  void Render(const Frame& previous, const Frame& next, bool full = false) {
    ASSERT_EQ(renderer->RenderFrame(previous, next, full, true), S_OK);
    framesInWindow += renderer->lastFrame().inWindow ? 1 : 0;
    composited += renderer->lastFrame().composited ? 1 : 0;
    threadless += renderer->lastFrame().threadless ? 1 : 0;
  }

  std::vector<std::uint8_t> BackBuffer() {
    std::vector<std::uint8_t> bgra(std::size_t{kW} * kH * 4);
    EXPECT_EQ(renderer->ReadBackBuffer(bgra.data(), bgra.size()), S_OK);
    return bgra;
  }
};

// Small frames drawn straight into the window's back buffer show the same window, and leave the
// same frame behind, as frames drawn into the frame texture and copied into the window: over
// tail-only frames (partial scene, tail composite), blinks with the tail moving, labels showing
// up and going, a full frame in between, a read-back, a bigger window and a skin change. Drawn by
// the window's context alone, or with the tail-only frames on the screen without rasteriser
// threads once it takes them: its own context and back buffer, its own copies of the layers.
// With skins whose tail reads skin textures (markings, coat panels: copied to the other screen
// too, and again after a skin change) the reference draws into the window as well: the
// derivatives a window's rows give differ from a texture's, so such textures are sampled a little
// differently in the window than in the frame texture.
struct DrawnInWindowCase {
  const char* name;
  Presenter::Drawing drawing;
  Presenter::Drawing reference;
  const char* skin;  // a built-in skin file, null for the classic skin
  const char* nextSkin;
};

void PrintTo(const DrawnInWindowCase& c, std::ostream* out) { *out << c.name; }

SkinResources SkinOrClassic(const char* file) {
  return file != nullptr ? BuiltInSkin(file) : SkinResourcesOf(ClassicSkin());
}

class FramesDrawnInWindow : public ::testing::TestWithParam<DrawnInWindowCase> {};

TEST_P(FramesDrawnInWindow, ShowTheSameWindowAndFrameAsCopiedFrames) {
  WidgetApplication();
  const bool twoScreens = GetParam().drawing == Presenter::Drawing::kTwoScreens;
  if (twoScreens && ThreadlessGlDisplay() == nullptr)
    GTEST_SKIP() << "no screen without rasteriser threads: one processor, or LP_NUM_THREADS set";
  StageLayout layout;
  Frame frame = SeatedCat(layout);
  double tailTime = 0;
  TailStep(frame, tailTime);
  Presenter drawing, reference;
  const SkinResources skin = SkinOrClassic(GetParam().skin);
  const bool copiedReference = GetParam().reference == Presenter::Drawing::kCopying;
  drawing.Open(GetParam().drawing, skin, layout, frame);
  reference.Open(GetParam().reference, skin, layout, frame);
  ASSERT_TRUE(drawing.renderer->lastPresentRegions() == 0);

  auto expectSameWindows = [&](const char* step) {
    SCOPED_TRACE(step);
    // The reference's window: its frame with the label box over it.
    const std::string referenceId = std::to_string(reference.window.winId());
    const std::string drawingId = std::to_string(drawing.window.winId());
    WindowPixels expected;
    ASSERT_TRUE(PumpUntil([&] { return !(expected = ReadWindowPixels(referenceId)).rgb.empty(); }));
    ExpectWindowShows(drawingId, expected, std::chrono::seconds(3));
  };
  // Frames drawn on either screen take the same path through the composite's states.
  int otherDecisions = 0;
  auto step = [&](const Frame& next, bool full = false) {
    drawing.Render(frame, next, full);
    reference.Render(frame, next, full);
    otherDecisions += drawing.renderer->lastFrame().composited != reference.renderer->lastFrame().composited;
    frame = next;
  };
  auto tailFrames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      Frame next = frame;
      tailTime = TailStep(next, tailTime);
      step(next);
    }
  };

  // The other screen takes the frames after a number of them, and then every one that only needs
  // the stored foreground.
  auto expectThreadlessFramesSince = [&](int before) {
    if (twoScreens)
      EXPECT_GT(drawing.threadless, before);
    else
      EXPECT_EQ(drawing.threadless, 0);
  };

  tailFrames(6);
  expectSameWindows("tail-only frames");
  EXPECT_GT(reference.composited, 0);
  EXPECT_GT(drawing.composited, 0);
  bool screenReady = false;
  for (int i = 0; i < 2 * PetRenderer::kTailScreenAfterComposites && !screenReady; ++i) {
    tailFrames(1);
    screenReady = drawing.renderer->FinishTailScreenProgram();
  }
  EXPECT_EQ(screenReady, twoScreens);
  tailFrames(4);
  expectSameWindows("many tail-only frames");
  expectThreadlessFramesSince(0);
  EXPECT_EQ(reference.threadless, 0);
  for (float lid : {0.5f, 1.0f, 0.0f}) {
    Frame next = frame;
    next.clockInput.z = lid;
    tailTime = TailStep(next, tailTime);
    step(next);
  }
  expectSameWindows("blinks while the tail moves");
  EXPECT_GT(drawing.framesInWindow, 0);
  if (copiedReference) EXPECT_EQ(reference.framesInWindow, 0);

  const int inWindowBeforeLabels = drawing.framesInWindow;
  drawing.layer.box = reference.layer.box = Int4{20, 30, 90, 70};
  ASSERT_EQ(drawing.renderer->PresentLastFrame(), S_OK);
  ASSERT_EQ(reference.renderer->PresentLastFrame(), S_OK);
  tailFrames(3);
  expectSameWindows("tail frames under a label");
  EXPECT_EQ(drawing.framesInWindow, inWindowBeforeLabels) << "no frame is drawn into the window under a label";

  drawing.layer.box = reference.layer.box = Int4{};
  int threadlessBefore = drawing.threadless;
  tailFrames(5);
  expectSameWindows("tail frames after the label went");
  EXPECT_GT(drawing.framesInWindow, inWindowBeforeLabels);
  expectThreadlessFramesSince(threadlessBefore);

  Frame full = frame;
  tailTime = TailStep(full, tailTime);
  step(full, true);
  tailFrames(4);
  expectSameWindows("a full frame, then tail frames");
  EXPECT_EQ(DifferingBytes(drawing.BackBuffer(), reference.BackBuffer()), 0) << "the frame texture caught up, alpha included";
  threadlessBefore = drawing.threadless;
  tailFrames(3);
  expectSameWindows("tail frames after a read-back");
  EXPECT_EQ(DifferingBytes(drawing.BackBuffer(), reference.BackBuffer()), 0);
  expectThreadlessFramesSince(threadlessBefore);

  for (Presenter* presenter : {&drawing, &reference}) {
    presenter->window.resize(kW + 44, kH + 30);
    ASSERT_TRUE(PumpUntil([presenter] { return presenter->window.width() == kW + 44; }));
  }
  Frame grown = frame;
  FitStage(grown, kW + 44, kH + 30, layout);
  ASSERT_EQ(drawing.renderer->SetStageLayout(layout, false), S_OK);
  ASSERT_EQ(reference.renderer->SetStageLayout(layout, false), S_OK);
  step(grown, true);
  threadlessBefore = drawing.threadless;
  tailFrames(8);
  expectSameWindows("tail frames in a bigger window");
  expectThreadlessFramesSince(threadlessBefore);

  // The window lost what it showed: the whole frame again from the renderer's context, then
  // tail frames from either.
  for (Presenter* presenter : {&drawing, &reference}) {
    presenter->window.hide();
    ASSERT_TRUE(PumpUntil([presenter] { return !presenter->window.isExposed(); }));
    presenter->window.show();
    ASSERT_TRUE(PumpUntil([presenter] { return presenter->window.isExposed(); }));
    ASSERT_EQ(presenter->renderer->RepaintWindow(), S_OK);
  }
  expectSameWindows("shown again after being unmapped");
  threadlessBefore = drawing.threadless;
  tailFrames(6);
  expectSameWindows("tail frames after the window was shown again");
  expectThreadlessFramesSince(threadlessBefore);

  const SkinResources next = SkinOrClassic(GetParam().nextSkin);
  ASSERT_EQ(drawing.renderer->ApplySkinResources(next), S_OK);
  ASSERT_EQ(reference.renderer->ApplySkinResources(next), S_OK);
  Frame reskinned = frame;
  tailTime = TailStep(reskinned, tailTime);
  step(reskinned);
  threadlessBefore = drawing.threadless;
  tailFrames(8);
  expectSameWindows("tail frames after a skin change");
  expectThreadlessFramesSince(threadlessBefore);
  EXPECT_EQ(otherDecisions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FramesDrawnInWindow,
    ::testing::Values(
        DrawnInWindowCase{"OneScreen", Presenter::Drawing::kOneScreen, Presenter::Drawing::kCopying, nullptr, nullptr},
        DrawnInWindowCase{"TwoScreens", Presenter::Drawing::kTwoScreens, Presenter::Drawing::kCopying, nullptr,
                          nullptr},
        DrawnInWindowCase{"TwoScreensThenTailMarkings", Presenter::Drawing::kTwoScreens,
                          Presenter::Drawing::kOneScreen, nullptr, "bengal/bengal-gold.xml"},
        DrawnInWindowCase{"TwoScreensCoatPanelsThenClassic", Presenter::Drawing::kTwoScreens,
                          Presenter::Drawing::kOneScreen, "siamese/siamese-seal.xml", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Another window over the pet's, as a window that is raised over it and closed again.
class CoveringWindow {
 public:
  explicit CoveringWindow(const std::string& under) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    const Window pet = std::strtoul(under.c_str(), nullptr, 10);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display_, pet, &attributes) == 0 ||
        !XTranslateCoordinates(display_, pet, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
      return;
    XSetWindowAttributes covering;
    covering.override_redirect = True;
    covering.background_pixel = 0x00FF00;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), x - 10, y - 10, attributes.width + 20,
                            attributes.height + 20, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel, &covering);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~CoveringWindow() {
    if (display_ == nullptr) return;
    if (window_ != 0) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool Covers() const { return window_ != 0; }

 private:
  Display* display_;
  Window window_ = 0;
};

// Without a compositor keeping its content, the pet's window loses what it shows when it is
// unmapped and mapped again, and in window mode (no alpha) also when another window goes over it
// and away: the window's expose shows the last frame again, including the parts of it drawn only
// into the window so far. In composition mode the X server keeps a covered window's content.
class ExposedPetWindow : public ::testing::TestWithParam<std::tuple<bool, GlWindowSurface::Connection>> {};

TEST_P(ExposedPetWindow, ShowsItsFrameAgainAfterBeingCoveredOrMappedAgain) {
  const auto [windowMode, connection] = GetParam();
  WidgetApplication();
  PetRenderer* painter = nullptr;
  PetWindow window(windowMode, [&](const PetEvent& event) {
    if (event.type == PetEventType::kExposed && painter != nullptr) {
      EXPECT_TRUE(Succeeded(painter->RepaintWindow()));
    }
  });
  window.SetDeviceGeometry(QRect(120, 90, kW, kH));
  std::unique_ptr<GlSurface> surface;
  ASSERT_EQ(GlWindowSurface::Create(&window, windowMode, surface, connection), S_OK);
  window.ShowNoActivate(false);
  ASSERT_TRUE(PumpUntil([&] { return window.isExposed(); }));
  std::unique_ptr<PetRenderer> renderer;
  ASSERT_EQ(PetRenderer::CreateRenderer(std::move(surface), renderer), S_OK);
  painter = renderer.get();
  StageLayout layout;
  Frame frame = SeatedCat(layout);
  double tailTime = 0;
  TailStep(frame, tailTime);
  ASSERT_EQ(renderer->SetStageLayout(layout, false), S_OK);
  ASSERT_EQ(renderer->RenderFrame(frame, frame, true, true), S_OK);
  const std::string id = std::to_string(window.winId());

  struct Case {
    const char* what;
    std::function<void()> loseContent;
  };
  const Case cases[] = {
      {"covered and uncovered",
       [&] {
         CoveringWindow cover(id);
         ASSERT_TRUE(cover.Covers());
         PumpUntil([] { return false; }, std::chrono::milliseconds(200));
       }},
      {"unmapped and mapped again",
       [&] {
         window.HideWindow();
         ASSERT_TRUE(PumpUntil([&] { return !window.isExposed(); }));
         window.ShowNoActivate(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tail and blink frames; in composition mode drawn into the window only, so the frame texture
    // lags behind there.
    bool inWindow = false;
    for (int i = 0; i < 4; ++i) {
      Frame next = frame;
      tailTime = TailStep(next, tailTime);
      next.clockInput.z = i % 2 == 0 ? 0.6f : 1.0f;
      ASSERT_EQ(renderer->RenderFrame(frame, next, false, true), S_OK);
      inWindow = inWindow || renderer->lastFrame().inWindow;
      frame = next;
    }
    EXPECT_EQ(inWindow, !windowMode);
    // What the window shows once the last copies have reached the server: two reads alike.
    WindowPixels before;
    ASSERT_TRUE(PumpUntil([&] {
      WindowPixels now = ReadWindowPixels(id);
      const bool settled = !now.rgb.empty() && now == before;
      before = std::move(now);
      return settled;
    }));
    c.loseContent();
    ExpectWindowShows(id, before, std::chrono::seconds(10));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExposedPetWindow,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(GlWindowSurface::Connection::kOwnOrQt,
                                                              GlWindowSurface::Connection::kQt)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "WindowMode" : "CompositionMode") +
                                  ConnectionName(std::get<1>(info.param));
                         });

}  // namespace
