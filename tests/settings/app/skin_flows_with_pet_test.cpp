// A personal skin's whole life with the real pet, driven with the keyboard and the mouse on the
// private X server as a person would: "捏脸…" from the pet's menu, a bigger head, Ctrl+S and a
// name; the pet on the desktop takes the shape. In the gallery another skin is applied, then the
// new one is found in the personal view and applied again by a double click; F2 renames it and
// Delete deletes it, which puts the pet back on the skin it was made from.
#include <gtest/gtest.h>

#include <QString>

#include "tests/app/window_pixels.h"
#include "tests/settings/app/pet_session_support.h"
#include "tests/settings/app/window_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SkinFlowsWithPetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folders_.emplace(FreshPetFolders("settings-flows"));
    pet_ = std::make_unique<PetProcess>(*folders_, std::vector<std::string>{});
    petWindow_ = WaitForPetWindow(pet_->pid(), 30s);
    ASSERT_TRUE(petWindow_) << "no pet window";
    ASSERT_TRUE(WaitFor([&] { return ActiveSkin() == "classic"; }, 30s)) << "the pet does not answer";
  }
  QString ActiveSkin() const {
    const std::optional<PetConnection> link = PetLink(folders_->runtime);
    return link ? link->ActiveSkin(false) : QString();
  }
  std::string Library() const { return ReadWholeText(folders_->data / "Purrkey-GPU" / "SkinLibrary.json"); }
  void Keys(const std::string& window, const std::string& keys) {
    ShellOutput("xdotool windowactivate --sync " + window + " 2>/dev/null; xdotool windowfocus --sync " + window +
                " key --delay 120 " + keys);
  }
  bool AnswerDialog(const std::string& title, const std::string& text, const std::string& keys) {
    return AnswerDialogOnScreen(title, text, keys);
  }
  PetPoses Poses() { return PetPosesAtRest(*petWindow_); }
  // The pet's poses at rest once it has left `before` by far more than its tail sway or a blink
  // change: on a loaded machine a new skin can take seconds to show (its first use compiles shaders).
  PetPoses PosesChangedFrom(const PetPoses& before) {
    WaitFor([&] { return ChangedShare(before[0], ReadWindowPixels(*petWindow_)) > 0.1; }, 90s);
    return Poses();
  }
  // Double-clicks the only tile the gallery shows until the pet wears `skin`; false when the gallery
  // does not show one tile. While the gallery reloads (after a save, its thumbnails still being
  // drawn) a double click does nothing, as the greyed apply button would: a person clicks again.
  bool ApplyTheOnlyTile(const std::string& window, const QString& skin, std::string* seen) {
    std::vector<TileBox> areas;
    int shown = 0;
    const bool one = WaitFor([&] {
      areas = ThumbnailAreas(ReadWindowPixels(window), 0xEEEFF3, &shown);
      return areas.size() == 1 && shown == 1;
    }, 60s);
    *seen = Saved(ReadWindowPixels(window), "flows-gallery");
    if (!one) return false;
    const WindowGeometry where = GeometryOf(window);
    const std::string doubleClick = "xdotool mousemove " + std::to_string(where.x + areas[0].x + areas[0].width / 2) +
                                    " " + std::to_string(where.y + areas[0].y + areas[0].height / 2) +
                                    " click --repeat 2 --delay 80 1";
    return WaitFor([&] {
      ShellOutput(doubleClick);
      return WaitFor([&] { return ActiveSkin() == skin; }, 15s);
    }, kPatience);
  }

  std::optional<PetFolders> folders_;
  std::unique_ptr<PetProcess> pet_;
  std::optional<std::string> petWindow_;
};

TEST_F(SkinFlowsWithPetTest, SaveFindApplyRenameAndDeleteAPersonalSkin) {
  const PetPoses classic = Poses();
  const std::optional<SettingsWindowOnScreen> settings =
      OpenSettingsFromPetMenu(pet_->pid(), *petWindow_, folders_->runtime, kMenuShapeEditor);
  ASSERT_TRUE(settings) << "no settings window";
  ASSERT_TRUE(WaitFor([&] { return ShowsACat(ReadWindowPixels(settings->window)); }, 90s))
      << "no live cat; the window is in " << Saved(ReadWindowPixels(settings->window), "flows-no-cat");

  // The editor starts with the keyboard on its first slider, the head size: three pages up.
  Keys(settings->window, "Prior Prior Prior ctrl+s");
  ASSERT_TRUE(AnswerDialog("保存皮肤", "Bighead", "Return")) << "no save dialog; the window is in "
                                                             << Saved(ReadWindowPixels(settings->window), "flows-save");
  ASSERT_TRUE(WaitFor([&] { return ActiveSkin().startsWith("user:"); }, kPatience)) << ActiveSkin().toStdString();
  const QString personal = ActiveSkin();
  EXPECT_NE(Library().find("\"Bighead\""), std::string::npos) << Library();
  const PetPoses bighead = PosesChangedFrom(classic);
  EXPECT_GT(LeastChangedShare(classic, bighead), 0.01)
      << "the pet kept its shape; it is in " << Saved(bighead[0], "flows-pet-bighead");

  // Another skin on the pet, found by the search box.
  Keys(settings->window, "Escape ctrl+f");
  ShellOutput("xdotool type --delay 80 chinese-calico");
  std::string seen;
  ASSERT_TRUE(ApplyTheOnlyTile(settings->window, QStringLiteral("chinese-calico"), &seen))
      << "the search did not show one tile, or it was not applied: " << ActiveSkin().toStdString() << " " << seen;
  const PetPoses calico = PosesChangedFrom(bighead);

  // With the search cleared the gallery is back on the personal view, the new skin its one tile.
  Keys(settings->window, "ctrl+f BackSpace");
  ASSERT_TRUE(ApplyTheOnlyTile(settings->window, personal, &seen))
      << "the personal view does not show one tile, or it was not applied: " << ActiveSkin().toStdString() << " " << seen;
  const PetPoses again = PosesChangedFrom(calico);
  EXPECT_LT(LeastChangedShare(bighead, again), LeastChangedShare(calico, again) / 4)
      << "the pet does not show the saved skin; it is in " << Saved(again[0], "flows-pet-again") << ", saved as "
      << Saved(bighead[0], "flows-pet-bighead") << ", calico " << Saved(calico[0], "flows-pet-calico");

  Keys(settings->window, "F2");
  ASSERT_TRUE(AnswerDialog("重命名皮肤", "Roundhead", "Return"));
  EXPECT_TRUE(WaitFor([&] { return Library().find("\"Roundhead\"") != std::string::npos; }, 10s)) << Library();
  EXPECT_EQ(Library().find("\"Bighead\""), std::string::npos) << Library();
  EXPECT_EQ(ActiveSkin(), personal);

  // The question keeps the skin by default: the person moves to "删除" first.
  Keys(settings->window, "Delete");
  ASSERT_TRUE(AnswerDialog("删除自定义皮肤？", "", "shift+Tab space"));
  EXPECT_TRUE(WaitFor([&] { return ActiveSkin() == "classic"; }, kPatience)) << ActiveSkin().toStdString();
  EXPECT_EQ(Library().find("\"Roundhead\""), std::string::npos) << Library();
  const PetPoses back = PosesChangedFrom(bighead);
  EXPECT_LT(LeastChangedShare(classic, back), LeastChangedShare(bighead, back) / 4)
      << "the pet is not back on its own shape; it is in " << Saved(back[0], "flows-pet-back");
}

}  // namespace
