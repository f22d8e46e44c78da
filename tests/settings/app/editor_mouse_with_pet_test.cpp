// The shape editor with the real pet, used with the mouse on the private X server: the head-size
// slider is found through the desktop's accessibility tree and dragged; the live cat follows while
// the button is still down, one Ctrl+Z takes the whole drag back and Ctrl+Y brings it again. And a
// save that cannot write the library file puts the pet back on the skin and shape it had, says so,
// keeps the edits and changes nothing on disk.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "pet/skins/shape.h"
#include "tests/app/window_pixels.h"
#include "tests/settings/app/accessible_tree.h"
#include "tests/settings/app/pet_session_support.h"
#include "tests/settings/app/window_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const QString kHeadSize = QStringLiteral("头部大小");

// Every file below the folder with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadWholeText(entry.path());
  return files;
}

// The part of a window's picture inside a rectangle given in screen coordinates.
WindowPixels Crop(const WindowPixels& pixels, const WindowGeometry& window, const QRect& screen) {
  WindowPixels part;
  const QRect inside = screen.translated(-window.x, -window.y).intersected(QRect(0, 0, pixels.width, pixels.height));
  if (pixels.rgb.empty() || inside.isEmpty()) return part;
  part.width = inside.width();
  part.height = inside.height();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      part.rgb.push_back(pixels.rgb[static_cast<std::size_t>(y) * pixels.width + x]);
  return part;
}

class EditorMouseWithPetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.connected()) << "no accessibility bus on the test's session bus";
    folders_.emplace(FreshPetFolders("settings-editor-mouse"));
    // The keys typed into the settings window would otherwise move the pet's paws.
    fs::create_directories(folders_->data / "Purrkey-GPU");
    std::ofstream(folders_->data / "Purrkey-GPU" / "window.ini") << "[Window]\r\nfollowKeyboard=0\r\n";
    pet_ = std::make_unique<PetProcess>(*folders_, std::vector<std::string>{},
                                        Environment{{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    petWindow_ = WaitForPetWindow(pet_->pid(), 30s);
    ASSERT_TRUE(petWindow_) << "no pet window";
    ASSERT_TRUE(WaitFor([&] { return ActiveSkin(false) == "classic"; }, 30s)) << "the pet does not answer";
  }
  void OpenEditor() {
    const std::optional<SettingsWindowOnScreen> opened =
        OpenSettingsFromPetMenu(pet_->pid(), *petWindow_, folders_->runtime, kMenuShapeEditor);
    ASSERT_TRUE(opened) << "no settings window";
    settings_ = opened->window;
    ASSERT_TRUE(WaitFor([&] { return ShowsACat(ReadWindowPixels(settings_)); }, 90s))
        << "no live cat; the window is in " << Saved(ReadWindowPixels(settings_), "editor-mouse-no-cat");
    ASSERT_TRUE(WaitFor([&] { return (slider_ = tree_.Find(QStringLiteral("slider"), kHeadSize)).has_value(); }, 30s))
        << "the head-size slider is not in the accessibility tree; the window is in "
        << Saved(ReadWindowPixels(settings_), "editor-mouse-no-slider");
    std::optional<AccessibleControl> preview;
    ASSERT_TRUE(WaitFor([&] { return (preview = tree_.Find({}, QStringLiteral("造型预览"))).has_value(); }, 10s));
    previewRect_ = preview->screenRect;
  }
  QString ActiveSkin(bool rendered) const {
    const std::optional<PetConnection> link = PetLink(folders_->runtime);
    return link ? link->ActiveSkin(rendered) : QString();
  }
  // The pet's live shape as it reports it, value by value.
  std::vector<std::int64_t> PetShape() const {
    std::vector<std::int64_t> values;
    const std::optional<PetConnection> link = PetLink(folders_->runtime);
    for (int i = 0; link && i < kShapeParameterCount; ++i) values.push_back(link->ShapeValue(i, false).value_or(-1));
    return values;
  }
  std::optional<double> HeadSize() const {
    const std::optional<AccessibleControl> slider = tree_.Find(QStringLiteral("slider"), kHeadSize);
    return slider ? slider->value : std::nullopt;
  }
  void Keys(const std::string& keys) {
    ShellOutput("xdotool windowactivate --sync " + settings_ + " 2>/dev/null; xdotool windowfocus --sync " + settings_ +
                " key --delay 120 " + keys);
  }
  // The live cat as the window shows it now, once it is drawn and has stopped changing (on a busy
  // machine the preview can still be empty when the rest of the window already shows).
  WindowPixels SettledPreview() {
    WaitFor([&] { return ShowsACat(Preview()); }, 60s);
    WindowPixels picture = Preview();
    WaitFor([&] {
      std::this_thread::sleep_for(700ms);
      const WindowPixels now = Preview();
      const bool same = now == picture;
      picture = now;
      return same;
    }, 20s);
    return picture;
  }
  WindowPixels Preview() const { return Crop(ReadWindowPixels(settings_), GeometryOf(settings_), previewRect_); }

  AccessibleTree tree_;  // first: the programs find the accessibility bus running
  std::optional<PetFolders> folders_;
  std::unique_ptr<PetProcess> pet_;
  std::optional<std::string> petWindow_;
  std::string settings_;
  std::optional<AccessibleControl> slider_;
  QRect previewRect_;
};

TEST_F(EditorMouseWithPetTest, DraggingTheHeadSizeSliderMovesTheLiveCatAndUndoTakesTheWholeDragBack) {
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  ASSERT_TRUE(slider_->value && slider_->minimum && slider_->maximum);
  const double initial = *slider_->value;
  const WindowPixels first = SettledPreview();
  ASSERT_FALSE(first.rgb.empty());

  // The handle sits at the value's place along the groove (its half width kept free at each end).
  const QRect groove = slider_->screenRect;
  const double fraction = (initial - *slider_->minimum) / (*slider_->maximum - *slider_->minimum);
  constexpr int kHandleHalf = 7;
  const int x = groove.left() + kHandleHalf + static_cast<int>(fraction * (groove.width() - 2 * kHandleHalf));
  const int y = groove.center().y();
  ShellOutput("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");

  // One xdotool moves the pointer 8 pixels (more than one step of the slider) every 40 ms for
  // about 10 s: right 8 times, then back and forth, ending 64 pixels right of the press. The value
  // changes with every move, so the values never rest for the 120 ms that would bring the
  // full-size frame: a change seen meanwhile is a live frame of the drag.
  std::string moves = "xdotool";
  for (int step = 0; step < 8 + 240; ++step)
    moves += std::string(" mousemove_relative -- ") + (step >= 8 && step % 2 == 0 ? "-8" : "8") + " 0 sleep 0.04";
  std::atomic<bool> moving{true};
  std::thread drag([&] {
    ShellOutput(moves);
    moving = false;
  });
  bool changedWhileMoving = false;
  while (moving && !changedWhileMoving) changedWhileMoving = ChangedShare(first, Preview()) > 0.01;
  drag.join();
  ShellOutput("xdotool mouseup 1");
  EXPECT_TRUE(changedWhileMoving) << "the live cat did not change while the pointer moved";

  const WindowPixels dragged = SettledPreview();
  const std::optional<double> draggedValue = HeadSize();
  ASSERT_TRUE(draggedValue);
  EXPECT_GT(*draggedValue, initial) << "the slider did not follow the pointer";
  EXPECT_GT(ChangedShare(first, dragged), 0.01) << "the cat is in " << Saved(dragged, "editor-mouse-dragged");

  Keys("ctrl+z");
  EXPECT_TRUE(WaitFor([&] { return HeadSize() == initial; }, 20s)) << "one undo did not take the drag back";
  const WindowPixels undone = SettledPreview();
  EXPECT_LT(ChangedShare(first, undone), 0.002) << "the cat is in " << Saved(undone, "editor-mouse-undone")
                                                 << ", before the drag " << Saved(first, "editor-mouse-first");

  Keys("ctrl+y");
  EXPECT_TRUE(WaitFor([&] { return HeadSize() == draggedValue; }, 20s));
  const WindowPixels redone = SettledPreview();
  EXPECT_LT(ChangedShare(dragged, redone), 0.002) << "the cat is in " << Saved(redone, "editor-mouse-redone");
}

TEST_F(EditorMouseWithPetTest, ASaveThatCannotWriteTheLibraryPutsThePetBackAndChangesNothingOnDisk) {
  ASSERT_NO_FATAL_FAILURE(OpenEditor());
  const fs::path data = folders_->data / "Purrkey-GPU";
  const fs::path library = data / "SkinLibrary.json";

  // A personal skin with a bigger head, saved and on the pet.
  Keys("Prior Prior Prior ctrl+s");
  ASSERT_TRUE(AnswerDialogOnScreen("保存皮肤", "Bighead", "Return"));
  ASSERT_TRUE(WaitFor([&] { return ActiveSkin(false).startsWith("user:") && fs::exists(library); }, kPatience))
      << ActiveSkin(false).toStdString();
  const QString personal = ActiveSkin(false), rendered = ActiveSkin(true);
  const std::vector<std::int64_t> shape = PetShape();
  const PetPoses bighead = PetPosesAtRest(*petWindow_);
  const std::map<std::string, std::string> files = FilesIn(data);

  // The library cannot be replaced now; the head goes to its smallest and is saved over the skin.
  fs::permissions(library, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perm_options::replace);
  Keys("Home");
  ASSERT_TRUE(WaitFor([&] { return HeadSize() && HeadSize() == slider_->minimum; }, 20s));
  Keys("ctrl+s");
  ASSERT_TRUE(AnswerDialogOnScreen("保存皮肤", "", "Return"));

  EXPECT_TRUE(WaitFor([&] { return tree_.Find(QStringLiteral("label"), QStringLiteral("皮肤未保存")).has_value(); }, 20s))
      << "no warning; the window is in " << Saved(ReadWindowPixels(settings_), "rollback-no-warning");
  EXPECT_EQ(ActiveSkin(false), personal);
  EXPECT_EQ(ActiveSkin(true), rendered);
  EXPECT_EQ(PetShape(), shape) << "the pet kept the shape that was not saved";
  EXPECT_EQ(HeadSize(), slider_->minimum) << "the editor lost the values that were not saved";
  EXPECT_TRUE(FilesIn(data) == files) << "something on disk changed";
  const PetPoses after = PetPosesAtRest(*petWindow_);

  // What the pet would show with the unsaved shape: saved once the file can be written again.
  fs::permissions(library, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  Keys("ctrl+s");
  ASSERT_TRUE(AnswerDialogOnScreen("保存皮肤", "", "Return"));
  ASSERT_TRUE(WaitFor([&] { return PetShape() != shape; }, kPatience)) << "the second save did not reach the pet";
  const PetPoses smallhead = PetPosesAtRest(*petWindow_);
  EXPECT_LT(LeastChangedShare(bighead, after), LeastChangedShare(smallhead, after) / 4)
      << "the pet is not back on its saved shape; it is in " << Saved(after[0], "rollback-pet-after") << ", saved as "
      << Saved(bighead[0], "rollback-pet-bighead") << ", unsaved " << Saved(smallhead[0], "rollback-pet-smallhead");
}

}  // namespace
