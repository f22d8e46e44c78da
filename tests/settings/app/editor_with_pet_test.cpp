// The real pet and the settings program it starts, driven with the keyboard on the private X
// server: "捏脸…" opens the editor with the live cat, a key on the head-size slider changes the
// cat, Ctrl+Z brings the first picture back and Ctrl+Y the changed one; on the preferences page
// Space on "始终置顶" switches the pet and its stored preference.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "tests/app/window_pixels.h"
#include "tests/settings/app/pet_session_support.h"
#include "tests/settings/app/window_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EditorWithPetTest : public ::testing::Test {
 protected:
  void StartPet(const std::string& name) {
    folders_.emplace(FreshPetFolders(name));
    pet_ = std::make_unique<PetProcess>(*folders_, std::vector<std::string>{});
    petWindow_ = WaitForPetWindow(pet_->pid(), kPatience);
    ASSERT_TRUE(petWindow_) << "no pet window";
    std::optional<PetConnection> link;
    ASSERT_TRUE(WaitFor([&] { return (link = PetLink(folders_->runtime)) && link->State() != 0; }, kPatience)) << "the pet does not answer";
  }
  std::uint32_t PetState() const {
    const std::optional<PetConnection> link = PetLink(folders_->runtime);
    return link ? link->State() : 0;
  }
  void TypeInto(const std::string& window, const std::string& keys) {
    ShellOutput("xdotool windowactivate --sync " + window + " 2>/dev/null; xdotool windowfocus --sync " + window +
                " key --delay 120 " + keys);
  }

  std::optional<PetFolders> folders_;
  std::unique_ptr<PetProcess> pet_;
  std::optional<std::string> petWindow_;
};

TEST_F(EditorWithPetTest, KeysOnTheHeadSizeSliderChangeTheLiveCatAndUndoBringsItBack) {
  ASSERT_NO_FATAL_FAILURE(StartPet("settings-editor"));
  const std::optional<SettingsWindowOnScreen> settings =
      OpenSettingsFromPetMenu(pet_->pid(), *petWindow_, folders_->runtime, kMenuShapeEditor);
  ASSERT_TRUE(settings) << "no settings window";
  EXPECT_TRUE(WaitFor([&] { return ShellOutput("xdotool getwindowname " + settings->window) == "捏脸 - Purrkey 设置"; }, kPatience));

  WindowPixels first;
  ASSERT_TRUE(WaitFor([&] {
    first = ReadWindowPixels(settings->window);
    return ShowsACat(first);
  }, kPatience)) << "no live cat; the window is in " << Saved(ReadWindowPixels(settings->window), "editor-no-cat");
  Settle(settings->window, first);

  // The editor starts with the keyboard on its first slider, the head size.
  TypeInto(settings->window, "Right Right Right Right Right");
  WindowPixels bigger;
  EXPECT_TRUE(WaitFor([&] {
    bigger = ReadWindowPixels(settings->window);
    return ChangedShare(first, bigger) > 0.01;
  }, kPatience)) << "the cat did not change; the window is in " << Saved(bigger, "editor-after-keys");
  Settle(settings->window, bigger);  // every key has landed and the full-size frame is in

  TypeInto(settings->window, "ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z");
  WindowPixels undone;
  EXPECT_TRUE(WaitFor([&] {
    undone = ReadWindowPixels(settings->window);
    return ChangedShare(first, undone) < 0.002;
  }, kPatience)) << ChangedShare(first, undone) << " of the window differs after undo; it is in " << Saved(undone, "editor-undone") << ", before the keys "
      << Saved(first, "editor-first");

  TypeInto(settings->window, "ctrl+y ctrl+y ctrl+y ctrl+y ctrl+y");
  WindowPixels redone;
  EXPECT_TRUE(WaitFor([&] {
    redone = ReadWindowPixels(settings->window);
    return ChangedShare(first, redone) > 0.01 && ChangedShare(bigger, redone) < 0.002;
  }, kPatience)) << "redo did not bring the changed cat back; the window is in " << Saved(redone, "editor-redone");
}

TEST_F(EditorWithPetTest, TheAlwaysOnTopSwitchChangesThePetAndItsPreferences) {
  ASSERT_NO_FATAL_FAILURE(StartPet("settings-preferences"));
  const fs::path stored = folders_->data / "Purrkey-GPU" / "window.ini";
  const bool topBefore = (PetState() & pet_state_bit::kTopmost) != 0;
  ASSERT_TRUE(topBefore) << "a new pet starts on top";
  const std::optional<SettingsWindowOnScreen> settings =
      OpenSettingsFromPetMenu(pet_->pid(), *petWindow_, folders_->runtime, kMenuSettings);
  ASSERT_TRUE(settings) << "no settings window";
  EXPECT_TRUE(WaitFor([&] { return ShellOutput("xdotool getwindowname " + settings->window) == "设置 - Purrkey 设置"; }, kPatience));
  std::this_thread::sleep_for(1s);  // the switches have read the pet

  // The page starts with the keyboard on its first switch, "始终置顶".
  TypeInto(settings->window, "space");
  EXPECT_TRUE(WaitFor([&] { return (PetState() & pet_state_bit::kTopmost) == 0; }, kPatience))
      << "the pet stayed on top; the window is in " << Saved(ReadWindowPixels(settings->window), "preferences-top");
  EXPECT_TRUE(WaitFor([&] { return ReadWholeText(stored).find("top=0\r\n") != std::string::npos; }, kPatience)) << ReadWholeText(stored);

  TypeInto(settings->window, "space");
  EXPECT_TRUE(WaitFor([&] { return (PetState() & pet_state_bit::kTopmost) != 0; }, kPatience));
  EXPECT_TRUE(WaitFor([&] { return ReadWholeText(stored).find("top=1\r\n") != std::string::npos; }, kPatience)) << ReadWholeText(stored);
}

}  // namespace
