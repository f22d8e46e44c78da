// The resize editor in the running pet: opened from the pet's menu, a corner dragged, then
// Escape puts the pet back and Enter keeps and saves the new size.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/app/pet_process.h"

namespace {

using namespace std::chrono_literals;

// The private X server is 1920 x 1080 without panels; the pet starts 18 pixels from the
// bottom-right corner at 336 x 250, and the editor lifts it by 18 so that its buttons fit.
constexpr WindowGeometry kStart{1920 - 336 - 18, 1080 - 250 - 18, 336, 250};
constexpr WindowGeometry kLifted{kStart.x, 1080 - 250 - 36, 336, 250};
// The editor covers the lifted pet and the strip of buttons below it.
constexpr WindowGeometry kEditor{kLifted.x, kLifted.y, 336, 250 + 36};
// The top-left handle dragged 100 left and 74 up grows the pet to 436 logical pixels, its
// bottom-right corner staying where it was; half way it is 386 wide.
constexpr WindowGeometry kHalfGrown{kLifted.x + 336 - 386, kLifted.y + 250 - 287, 386, 287};
constexpr WindowGeometry kGrown{kLifted.x + 336 - 436, kLifted.y + 250 - 324, 436, 324};

std::optional<std::string> WaitForEditorWindow(pid_t pid, bool shown, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string windows = ShellOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                            " --name '调整大小' 2>/dev/null");
    if (shown && !windows.empty()) return windows.substr(0, windows.find('\n'));
    if (!shown && windows.empty()) return std::string();
    std::this_thread::sleep_for(100ms);
  }
  return std::nullopt;
}

bool WaitForGeometry(const std::string& window, const WindowGeometry& expected) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (GeometryOf(window) != expected && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  return GeometryOf(window) == expected;
}

std::string Describe(const WindowGeometry& g) {
  return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
         std::to_string(g.height);
}

class ResizeEditorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    pet_ = std::make_unique<PetProcess>(folders_, std::vector<std::string>{});
    const std::optional<std::string> window = WaitForPetWindow(pet_->pid(), kPatience);
    ASSERT_TRUE(window.has_value()) << "no pet window";
    window_ = *window;
    ASSERT_TRUE(WaitForGeometry(window_, kStart)) << Describe(GeometryOf(window_));
  }

  void TearDown() override {
    pet_->Signal(SIGTERM);
    EXPECT_EQ(pet_->Wait(kPatience), 0);
  }

  // Through the pet's menu: the item above the separator before the last one. Returns once the
  // pet is lifted and the editor stands around it, so that a drag starts on the handle even when a
  // loaded machine places the windows late.
  std::string OpenEditor() {
    if (!OpenPetMenu(pet_->pid(), window_, kPatience)) return "";
    ShellOutput("xdotool key Up Up Return");
    const std::optional<std::string> editor = WaitForEditorWindow(pet_->pid(), true, kPatience);
    if (!editor) return "";
    EXPECT_TRUE(WaitForGeometry(window_, kLifted)) << Describe(GeometryOf(window_));
    EXPECT_TRUE(WaitForGeometry(*editor, kEditor)) << Describe(GeometryOf(*editor));
    return *editor;
  }

  // Drags the top-left handle 100 left and 74 up, waiting for the pet to follow each step so that
  // a pet slowed down by a loaded machine still sees the button held at each point.
  void DragTopLeftHandle() {
    const WindowGeometry pet = GeometryOf(window_);
    const int x = pet.x + 7, y = pet.y + 7;
    const auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
    ShellOutput("xdotool mousemove " + at(x, y) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " + at(x - 50, y - 37));
    EXPECT_TRUE(WaitForGeometry(window_, kHalfGrown)) << Describe(GeometryOf(window_));
    ShellOutput("xdotool mousemove " + at(x - 100, y - 74));
    EXPECT_TRUE(WaitForGeometry(window_, kGrown)) << Describe(GeometryOf(window_));
    ShellOutput("xdotool mouseup 1");
  }

  std::filesystem::path PreferencesFile() const { return folders_.data / "Purrkey-GPU" / "window.ini"; }

  PetFolders folders_ = FreshPetFolders("resize");
  std::unique_ptr<PetProcess> pet_;
  std::string window_;
};

TEST_F(ResizeEditorRun, EscapePutsThePetBackAndEnterKeepsAndSavesTheNewSize) {
  ASSERT_FALSE(OpenEditor().empty()) << "the menu did not open the editor";
  DragTopLeftHandle();
  ShellOutput("xdotool key Escape");
  EXPECT_TRUE(WaitForEditorWindow(pet_->pid(), false, kPatience).has_value()) << "Escape left the editor open";
  EXPECT_TRUE(WaitForGeometry(window_, kStart)) << Describe(GeometryOf(window_));
  EXPECT_FALSE(std::filesystem::exists(PreferencesFile())) << "cancelling saved the preferences";

  ASSERT_FALSE(OpenEditor().empty()) << "the editor did not open again";
  DragTopLeftHandle();
  ShellOutput("xdotool key Return");
  EXPECT_TRUE(WaitForEditorWindow(pet_->pid(), false, kPatience).has_value()) << "Enter left the editor open";
  EXPECT_TRUE(WaitForGeometry(window_, kGrown)) << Describe(GeometryOf(window_));
  const std::string preferences = ReadWholeText(PreferencesFile());
  EXPECT_NE(preferences.find("width=436\r\n"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("x=" + std::to_string(kGrown.x) + "\r\ny=" + std::to_string(kGrown.y) + "\r\n"),
            std::string::npos)
      << preferences;
}

}  // namespace
