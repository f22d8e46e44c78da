// A frame with a full bake run links its bake, body-bake and scene programs on other threads, on
// contexts sharing the renderer's objects, and every other program is linked on a context of its
// own made for the link. Here a renderer doing so draws beside one whose surface offers no shared
// context (so it links everything itself), and every frame must come out byte for byte the same:
// the first frame, typing, the tail's partial frame, foreground and composite, a blink, a skin
// with coat panels, a new layout. A program that does not compile fails the frame in both alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#include "forwarding_surface.h"
#include "pet/render/program_preparation.h"
#include "renderer_fixture.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

constexpr unsigned kW = 504;
constexpr unsigned kH = 374;

// Forwards to a headless surface; counts the shared contexts asked of it and gives them only
// when sharing.
class CountingSurface : public ForwardingSurface {
 public:
  CountingSurface(std::unique_ptr<GlSurface> inner, bool sharing, int& asked)
      : ForwardingSurface(std::move(inner)), sharing_(sharing), asked_(asked) {}
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) override {
    ++asked_;
    return sharing_ ? ForwardingSurface::CreateSharedContext(context) : E_NOTIMPL;
  }

 private:
  bool sharing_;
  int& asked_;
};

void MoveTail(Frame& f) {
  for (int k = 4; k < 9; ++k) f.nativeTailKnots[k].x += 2;
}

HRESULT MakeRenderer(bool sharing, int& asked, std::unique_ptr<PetRenderer>& renderer,
                     ShaderFileReader files = ProgramShaderFiles()) {
  std::unique_ptr<GlSurface> headless;
  HRESULT hr = GlHeadlessSurface::Create(headless);
  if (Failed(hr)) return hr;
  return PetRenderer::CreateRenderer(std::make_unique<CountingSurface>(std::move(headless), sharing, asked),
                                     renderer, std::move(files));
}

Pixels BackBuffer(PetRenderer& renderer) {
  Pixels pixels(std::size_t{renderer.width()} * renderer.height() * 4);
  EXPECT_EQ(renderer.ReadBackBuffer(pixels.data(), pixels.size()), S_OK);
  return pixels;
}

SkinResources CoatPanelSkin() {
  SkinResources skin;
  skin.colours[kSkinInfo].x = 1;
  skin.colours[kSkinCoatOptions].y = 1;  // the belly map: the coat-panel programs
  return skin;
}

TEST(ProgramPreparation, FramesAreThoseOfTheRendererLinkingEverythingItself) {
  int askedShared = 0, askedOwn = 0;
  std::unique_ptr<PetRenderer> shared, own;
  ASSERT_EQ(MakeRenderer(true, askedShared, shared), S_OK);
  ASSERT_EQ(MakeRenderer(false, askedOwn, own), S_OK);
  StageLayout layout;
  Frame base = PoseAt(kW, kH, layout);
  base.nativeTailMeta.x = 8;
  for (int k = 0; k < 9; ++k) base.nativeTailKnots[k] = Float4{1010.0f + 12 * k, 690.0f - 20 * k, 0.6f, -0.8f};
  base.nativeTailBounds = Float4{1000, 500, 1130, 700};
  Frame otherShape = base;
  otherShape.nativeShape[0] = Float4{1.1f, 0.95f, 1.2f, 1.1f};
  StageLayout otherLayout;
  FitStage(otherShape, kW, kH, otherLayout);

  struct Step {
    const char* name;
    std::function<HRESULT(PetRenderer&)> setUp;  // before the frame, on both renderers
    std::function<void(Frame&)> change;
    bool forceFull;
    bool links;  // new programs: both renderers ask for shared contexts, only one is given them
    bool composited = false;
  };
  const auto none = [](PetRenderer&) { return S_OK; };
  const Step steps[] = {
      {"first frame", [&](PetRenderer& r) { return r.SetStageLayout(layout, true); }, [](Frame&) {}, true, true},
      {"key struck", none, [](Frame& f) { StrikeKey(f, 10.5f, 2.5f, 24, 0.15f); }, false, true},
      {"tail moves", none, MoveTail, false, false},
      {"tail moves again (foreground)", none, MoveTail, false, true, true},
      {"tail moves once more (composite)", none, MoveTail, false, false, true},
      {"blink", none, [](Frame& f) { f.clockInput.z = 0.8f; }, false, false},
      // the right eye's box lies in the stored foreground's region, with the lids as stored there
      {"eyes open", none, [](Frame& f) { f.clockInput.z = 0; }, false, false, true},
      {"coat-panel skin", [](PetRenderer& r) { return r.ApplySkinResources(CoatPanelSkin()); }, [](Frame&) {}, false,
       true},
      {"blink with coat panels", none, [](Frame& f) { f.clockInput.z = 0.8f; }, false, true},
      {"another shape", [&](PetRenderer& r) { return r.SetStageLayout(otherLayout, false); },
       [&](Frame& f) { f.nativeShape[0] = otherShape.nativeShape[0]; }, true, true},
      {"the same layout again: programs loaded", [&](PetRenderer& r) { return r.SetStageLayout(otherLayout, false); },
       [](Frame& f) { f.clockInput.z = 0; }, true, false},
  };
  Frame previous = base, current = base;
  for (const Step& step : steps) {
    step.change(current);
    const int askedBefore = askedShared, ownAskedBefore = askedOwn;
    for (PetRenderer* renderer : {shared.get(), own.get()}) {
      ASSERT_EQ(step.setUp(*renderer), S_OK) << step.name;
      ASSERT_EQ(renderer->RenderFrame(previous, current, step.forceFull, true), S_OK) << step.name;
    }
    EXPECT_EQ(askedShared > askedBefore, step.links) << step.name;
    EXPECT_EQ(askedOwn > ownAskedBefore, step.links) << step.name;
    EXPECT_EQ(shared->lastFrame().sceneBuild, own->lastFrame().sceneBuild) << step.name;
    EXPECT_EQ(shared->lastFrame().composited, step.composited) << step.name;
    EXPECT_EQ(own->lastFrame().composited, step.composited) << step.name;
    const Pixels a = BackBuffer(*shared), b = BackBuffer(*own);
    long differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0) << step.name;
    previous = current;
  }
}

TEST(ProgramPreparation, AProgramThatDoesNotCompileFailsTheFrameAsWhenLinkedInPlace) {
  const ShaderFileReader broken = ShaderFilesWith({{"211.glsl", "void main() { this is not GLSL }\n"}});
  for (bool sharing : {true, false}) {
    int asked = 0;
    std::unique_ptr<PetRenderer> renderer;
    ASSERT_EQ(MakeRenderer(sharing, asked, renderer, broken), S_OK);
    StageLayout layout;
    const Frame frame = PoseAt(kW, kH, layout);
    ASSERT_EQ(renderer->SetStageLayout(layout, true), S_OK);
    EXPECT_EQ(renderer->RenderFrame(kW, kH, frame, kRenderAndPresent, 0, false), E_INVALIDARG) << sharing;
    EXPECT_GT(asked, 0) << sharing;
    EXPECT_FALSE(renderer->IsShaderLoaded(211)) << sharing;
    EXPECT_TRUE(renderer->IsShaderLoaded(206)) << sharing;
  }
}

// A lane's first request is waited for even when taken before its thread has begun it, instead of
// being linked a second time beside it; a later request its thread has not begun when taken is
// dropped (the caller links it), and nothing waits for it any more.
TEST(ProgramPreparation, ALanesFirstRequestIsWaitedForAndALaterOneNotBegunIsDropped) {
  std::unique_ptr<GlSurface> surface;
  ASSERT_EQ(GlHeadlessSurface::Create(surface), S_OK);
  ASSERT_EQ(surface->MakeCurrent(), S_OK);
  const ShaderFileReader files = ProgramShaderFiles();
  std::vector<std::vector<ProgramRequest>> lanes(1);
  for (int id : {203, 204}) {
    ProgramRequest request;
    ASSERT_TRUE(LinkRequest(files, id, kSceneGeneral, PassInputs{}, request));
    lanes[0].push_back(std::move(request));
  }
  auto preparation = ProgramPreparation::Start(*surface, std::move(lanes));
  GlObject first, later;
  HRESULT firstHr = E_FAIL, laterHr = E_FAIL;
  const bool laterTaken = preparation->Take(204, kSceneGeneral, later, laterHr);  // the lane is on 203
  ASSERT_TRUE(preparation->Take(203, kSceneGeneral, first, firstHr));
  EXPECT_EQ(firstHr, S_OK);
  EXPECT_TRUE(glIsProgram(first.id()));
  if (laterTaken) {  // only when this thread was held up past the first link
    EXPECT_EQ(laterHr, S_OK);
    EXPECT_TRUE(glIsProgram(later.id()));
  } else {
    EXPECT_FALSE(preparation->Take(204, kSceneGeneral, later, laterHr));
    EXPECT_FALSE(later);
  }
  preparation.reset();  // joins its thread: a dropped request leaves none waiting
}

// Hands out the inner surface's shared contexts wrapped so that what each does is logged in order,
// and refuses the ones numbered in `refused` (counted from 0 in the order they are asked for).
// Making context `held` current waits until Release().
class LoggingSurface : public ForwardingSurface {
 public:
  LoggingSurface(std::unique_ptr<GlSurface> inner, std::vector<int> refused, int held = -1)
      : ForwardingSurface(std::move(inner)), refused_(std::move(refused)), held_(held) {}
  HRESULT CreateSharedContext(std::unique_ptr<GlSharedContext>& context) override {
    const int number = asked_++;
    if (std::find(refused_.begin(), refused_.end(), number) != refused_.end()) return E_FAIL;
    std::unique_ptr<GlSharedContext> inner;
    if (HRESULT hr = ForwardingSurface::CreateSharedContext(inner); Failed(hr)) return hr;
    context = std::make_unique<Logged>(std::move(inner), number, *this);
    return S_OK;
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = -1;
    released_.notify_all();
  }

 private:
  class Logged : public GlSharedContext {
   public:
    Logged(std::unique_ptr<GlSharedContext> inner, int number, LoggingSurface& surface)
        : inner_(std::move(inner)), number_(number), surface_(surface) {}
    HRESULT MakeCurrent() override {
      surface_.WaitUnlessReleased(number_);
      surface_.Add("current " + std::to_string(number_));
      return inner_->MakeCurrent();
    }
    void Close() override {
      inner_->Close();
      surface_.Add("closed " + std::to_string(number_));
    }

   private:
    std::unique_ptr<GlSharedContext> inner_;
    int number_;
    LoggingSurface& surface_;
  };
  void Add(std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
  }
  void WaitUnlessReleased(int number) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return held_ != number; });
  }

  std::vector<int> refused_;
  int asked_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  int held_;
  std::vector<std::string> log_;
};

ShaderFileReader TinyProgramFiles() {
  const char* tiny = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
  return ShaderFilesWith({{"203.glsl", tiny}, {"204.glsl", tiny}, {"205.glsl", tiny}});
}

// Each request of a lane is linked on a context of its own, closed right after the link (and with
// it what the driver built for the link); the lane's draws share one context, which goes only with
// the preparation, once the renderer's frame is drawn: destroying a context that sampled the
// renderer's textures while the renderer draws corrupts the driver's lists of texture views. A
// request whose link context cannot be made is left out, for the caller to link, and the others
// are still prepared; without a draw context the lane only links.
TEST(ProgramPreparation, EachRequestLinksOnAContextOfItsOwnAndTheDrawContextGoesWithThePreparation) {
  struct Case {
    const char* name;
    std::vector<int> refused;  // asked for in order: each request's link context, then the lane's draw context
    std::vector<bool> prepared;  // 203, 204, 205
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"every context made", {}, {true, true, true},
       {"current 0", "closed 0", "current 3", "current 1", "closed 1", "current 3", "current 2", "closed 2",
        "current 3", "closed 3"}},
      {"no link context for the second", {1}, {true, false, true},
       {"current 0", "closed 0", "current 3", "current 2", "closed 2", "current 3", "closed 3"}},
      {"no draw context", {3}, {true, true, true},
       {"current 0", "closed 0", "current 1", "closed 1", "current 2", "closed 2"}},
  };
  const ShaderFileReader files = TinyProgramFiles();
  for (const Case& c : cases) {
    std::unique_ptr<GlSurface> headless;
    ASSERT_EQ(GlHeadlessSurface::Create(headless), S_OK);
    LoggingSurface surface(std::move(headless), c.refused);
    ASSERT_EQ(surface.MakeCurrent(), S_OK);
    std::vector<std::vector<ProgramRequest>> lanes(1);
    for (int id : {203, 204, 205}) {
      ProgramRequest request;
      ASSERT_TRUE(LinkRequest(files, id, kSceneGeneral, CurrentPassInputs(GL_RGBA8, id != 203), request));
      lanes[0].push_back(std::move(request));
    }
    auto preparation = ProgramPreparation::Start(surface, std::move(lanes));
    // A later request is only waited for once begun: let the lane finish first.
    for (int id : {203, 204, 205})
      while (c.prepared[id - 203] && !preparation->Ready(id, kSceneGeneral)) std::this_thread::yield();
    for (int id : {203, 204, 205}) {
      GlObject program;
      HRESULT hr = E_FAIL;
      EXPECT_EQ(preparation->Take(id, kSceneGeneral, program, hr), c.prepared[id - 203]) << c.name << " " << id;
      if (c.prepared[id - 203]) {
        EXPECT_EQ(hr, S_OK) << c.name << " " << id;
        EXPECT_TRUE(glIsProgram(program.id())) << c.name << " " << id;
      }
    }
    const std::vector<std::string> beforeTheEnd = surface.Log();
    EXPECT_EQ(std::count(beforeTheEnd.begin(), beforeTheEnd.end(), "closed 3"), 0) << c.name;
    preparation.reset();
    EXPECT_EQ(surface.Log(), c.log) << c.name;
  }
}

// A lane done with its own requests takes another lane's request that lane has not begun (the
// other lane is held in making its first request's context current), and the held request still
// runs once let go: each once, on its own context.
TEST(ProgramPreparation, ALaneDoneWithItsOwnRequestsTakesOnesAnotherLaneHasNotBegun) {
  std::unique_ptr<GlSurface> headless;
  ASSERT_EQ(GlHeadlessSurface::Create(headless), S_OK);
  LoggingSurface surface(std::move(headless), {}, 1);  // contexts 0: 203, 1: 204, 2: 205
  ASSERT_EQ(surface.MakeCurrent(), S_OK);
  const ShaderFileReader files = TinyProgramFiles();
  std::vector<std::vector<ProgramRequest>> lanes(2);
  for (auto [lane, id] : {std::pair{0, 203}, {1, 204}, {1, 205}}) {
    ProgramRequest request;
    ASSERT_TRUE(LinkRequest(files, id, kSceneGeneral, PassInputs{}, request));
    lanes[lane].push_back(std::move(request));
  }
  auto preparation = ProgramPreparation::Start(surface, std::move(lanes));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!preparation->Ready(205, kSceneGeneral) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_TRUE(preparation->Ready(205, kSceneGeneral));
  EXPECT_FALSE(preparation->Ready(204, kSceneGeneral));
  surface.Release();
  for (int id : {203, 204, 205}) {
    GlObject program;
    HRESULT hr = E_FAIL;
    ASSERT_TRUE(preparation->Take(id, kSceneGeneral, program, hr)) << id;
    EXPECT_EQ(hr, S_OK) << id;
    EXPECT_TRUE(glIsProgram(program.id())) << id;
  }
  preparation.reset();
  const std::vector<std::string> log = {"current 0", "closed 0", "current 2", "closed 2", "current 1", "closed 1"};
  EXPECT_EQ(surface.Log(), log);
}

}  // namespace
