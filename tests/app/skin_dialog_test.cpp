// The pet's skin dialog: its geometry, the preview reduction, its controls and texts, selection,
// refresh and apply, and the dialog opened on a running pet switching the pet's skin.
#include "pet/render/pet_renderer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <stdexcept>

#include "pet/app/pet_app.h"
#include "pet/app/pet_setup.h"
#include "pet/app/pet_skin_dialog.h"
#include "pet/render/pet_state.h"
#include "pet/skins/shape_presets.h"
#include "pet/windows/skin_dialog.h"
#include "pet/windows/skin_dialog_layout.h"
#include "platform/pet_window.h"
#include "tests/app/skin_dialog_fixture.h"
#include "tests/replay/run_process.h"

namespace {

namespace fs = std::filesystem;

// Horizontal units count quarters of the base width and vertical ones eighths of the base height.
// In the first case an 8 by 16 base doubles x, 10·8/4 = 20, and also y, 8·16/8 = 16. In the last
// one x is 341·6/4 = 511.5, which must become 512, and y is 227·13/8 = 368.875, which becomes 369.
TEST(SkinDialogLayout, DialogUnitsScaleByTheFontsBaseUnits) {
  struct Case {
    QRect units;
    DialogBaseUnits base;
    QRect pixels;
  };
  const Case cases[] = {
      {QRect(10, 8, 96, 12), {8, 16}, QRect(20, 16, 192, 24)},
      {QRect(119, 24, 270, 165), {7, 17}, QRect(208, 51, 473, 351)},  // 208.25, 51, 681.5 - 208.25, 401.6 - 51
      {QRect(341, 227, 48, 16), {6, 13}, QRect(512, 369, 72, 26)},    // halves round up
  };
  for (const Case& c : cases) EXPECT_EQ(DialogUnitsToPixels(c.units, c.base), c.pixels) << c.units.x();
}

// The wished place is 12 pixels left of the pet and centred on its height, and each axis is then
// clamped on its own. With the pet at x 200 the wish is 200 - 700 - 12 = -512, so x becomes 0
// while y stays at 205. Near the bottom the centred y of 805 is pulled up to 1040 - 440 = 600, and
// near the top -195 becomes 0.
TEST(SkinDialogLayout, PlacedLeftOfThePetAndKeptInsideTheWorkArea) {
  const QRect work(0, 0, 1920, 1040);
  const QSize dialog(700, 440);
  struct Case {
    const char* name;
    QRect pet;
    QPoint place;
  };
  const Case cases[] = {
      {"beside", QRect(1500, 600, 336, 250), QPoint(1500 - 700 - 12, (600 + 850 - 440) / 2)},
      {"no room on the left", QRect(200, 300, 336, 250), QPoint(0, (300 + 550 - 440) / 2)},
      {"near the bottom", QRect(1500, 900, 336, 250), QPoint(788, 1040 - 440)},
      {"near the top", QRect(1500, -100, 336, 250), QPoint(788, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceBesidePet(c.pet, dialog, work), c.place) << c.name;
  // Here the largest place that keeps the right edge inside, 1920 - 2500 = -580, lies left of the
  // work area. The left and top limits must win over the right and bottom ones, or the dialog
  // would start off the screen.
  EXPECT_EQ(PlaceBesidePet(QRect(100, 100, 336, 250), QSize(2500, 1500), work), QPoint(0, 0))
      << "a dialog larger than the work area keeps to its top-left corner";
}

// Four single bytes without padding, so the address of the first `r` can be handed over as the
// start of a plain RGBA byte buffer.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Each channel sums the premultiplied colour, the background times the uncovered part (255 -
// alpha) and 127 for every source pixel, then divides by 255·factor², dropping the fraction. The
// blue of the red case is (3·255·241 + 4·127) / 1020 = 181.25, so 181. Adding 127 per pixel keeps
// a fully transparent block at exactly the background: (4·255·246 + 508) / 1020 = 246.5, so 246.
TEST(SkinDialogPreview, BlocksAreAveragedOverTheBackground) {
  struct Case {
    const char* name;
    std::vector<Rgba> block;  // factor × factor premultiplied pixels
    int factor;
    std::uint32_t expected;
  };
  const Rgba clear{0, 0, 0, 0};
  const Case cases[] = {
      {"transparent shows the background", {clear, clear, clear, clear}, 2, 0xF6F5F1},
      {"opaque white", {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}, 2,
       0xFFFFFF},
      // red: (255·255 + 3·255·246 + 4·127) / 1020 = 248; green (3·255·245 + 508) / 1020 = 184.25
      {"one opaque red of four", {{255, 0, 0, 255}, clear, clear, clear}, 2, (248u << 16) | (184u << 8) | 181u},
      // half-covered black: (0 + 128·246 + 127) / 255 = 123.98
      {"half-transparent black, no supersampling", {{0, 0, 0, 127}}, 1, (123u << 16) | (123u << 8) | 121u},
  };
  for (const Case& c : cases) {
    // Width and height are those of the reduced image, so the source has to hold factor times as
    // many pixels in each direction: 4 for a 1 by 1 result at factor 2.
    const PreviewImage image = ReducePreview(&c.block.front().r, 1, 1, c.factor);
    // Stops the test here on a wrong size, since the next check reads the first pixel.
    ASSERT_EQ(image.pixels.size(), 1u) << c.name;
    EXPECT_EQ(image.pixels[0], c.expected) << c.name << std::hex << " got " << image.pixels[0];
  }
}

TEST(SkinDialogPreview, BottomFirstRowsBecomeTopFirstAndFactorDependsOnSize) {
  // Two source rows of one pixel each, without supersampling: the first (bottom) row is blue.
  const Rgba rows[] = {{0, 0, 255, 255}, {255, 0, 0, 255}};
  // Two rows show the flip: the source begins with the bottom row, the result with the top one, so
  // red comes first.
  const PreviewImage image = ReducePreview(&rows[0].r, 1, 2, 1);
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
  // The limit is inclusive and holds for both sides: 1024 by 1024 still gets factor 2, while one
  // side of 1025 is enough to fall back to 1, whichever side it is.
  EXPECT_EQ(PreviewSupersampling(1024, 1024), 2);
  EXPECT_EQ(PreviewSupersampling(1025, 300), 1);
  EXPECT_EQ(PreviewSupersampling(300, 1025), 1);
}

// Two built-in skins, a custom one and a broken custom file; previews are solid images, and fail
// for the ids listed in failingPreviews.
class SkinDialogTest : public ::testing::Test {
 protected:
  // The folder carries the running test's name, so tests of this fixture don't share files. The
  // custom file broken.xml is cut off inside its only tag, which makes it unreadable as XML and
  // puts its name into the status line that several tests expect.
  void SetUp() override {
    WidgetApplication();
    root_ = FreshFolder("skin-dialog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    folders_ = {root_ / "builtin", root_ / "custom"};
    WriteTextFile(folders_.builtIn / "tabby.xml", SkinXml("tabby", "虎斑"));
    WriteTextFile(folders_.builtIn / "snow.xml", SkinXml("snow", "雪白"));
    WriteTextFile(folders_.custom / "mine.xml", SkinXml("mine", "我的猫"));
    WriteTextFile(folders_.custom / "broken.xml", "<skin version=\"1\"");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Both callbacks capture the fixture and read its fields at each call, so a test can change them
  // while a dialog is open. The dialog must not outlive the fixture; the tests hold it in a local
  // variable.
  std::unique_ptr<SkinDialog> Open(std::u16string selected, SkinFolders folders) {
    return std::make_unique<SkinDialog>(
        std::move(folders), std::move(selected),
        [this](const Skin& skin, int width, int height, PreviewImage& image) {
          // Recorded before the failure check, so requests that fail are counted too.
          previewSizes_.emplace_back(width, height);
          if (failingPreviews_.count(skin.id) != 0) return E_INVALIDARG;
          // Widening the width before multiplying keeps the product out of int. The solid colour
          // is what the drawing test later looks for in the control.
          image = PreviewImage{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0x336699)};
          return S_OK;
        },
        [this](const Skin& skin) {
          // The id is noted whatever the result is, which lets a test tell a refused apply from
          // one that never reached the callback.
          applied_.push_back(skin.id);
          return applyResult_;
        });
  }
  std::unique_ptr<SkinDialog> Open(std::u16string selected) { return Open(std::move(selected), folders_); }

  // The dialog's control with this id; a test stops (googletest reports the exception) when it is missing.
  template <typename Widget>
  static Widget* Control(SkinDialog& dialog, int id) {
    // Controls are found by object name, the id in decimal, which also works for -1. The type has
    // to fit as well: a control with the right name but another class counts as missing.
    Widget* widget = dialog.findChild<Widget*>(QString::number(id));
    if (widget == nullptr) throw std::runtime_error("the dialog has no control " + std::to_string(id));
    return widget;
  }
  static QString Status(SkinDialog& dialog) { return Control<QLabel>(dialog, kSkinDialogStatus)->text(); }

  fs::path root_;
  SkinFolders folders_;
  std::set<std::u16string> failingPreviews_;
  std::vector<QSize> previewSizes_;
  std::vector<std::u16string> applied_;
  HRESULT applyResult_ = S_OK;
};

TEST_F(SkinDialogTest, ControlsCarryTheirIdsKindsAndTexts) {
  const std::unique_ptr<SkinDialog> dialog = Open(u"classic");
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("猫咪皮肤"));
  struct Expected {
    int id;
    const char* className;
    const char* text;
  };
  // A null text means that only the class is checked, because the control's content depends on the
  // skins or is no text at all.
  const Expected controls[] = {
      {-1, "QLabel", "可用皮肤"},    {311, "QListWidget", nullptr}, {312, "QLabel", nullptr},
      {315, "QWidget", nullptr},     {313, "QLabel", nullptr},      {317, "QLabel", nullptr},
      {314, "QPushButton", "自定义目录"}, {316, "QPushButton", "刷新"}, {1, "QPushButton", "应用"},
      {2, "QPushButton", "取消"},
  };
  for (const Expected& expected : controls) {
    QWidget* widget = Control<QWidget>(*dialog, expected.id);
    EXPECT_TRUE(widget->inherits(expected.className)) << expected.id;
    if (expected.text == nullptr) continue;
    // The entries with a text are declared as labels or push buttons, so where the label cast
    // gives null the button supplies the text.
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QPushButton*>(widget);
    EXPECT_EQ(label ? label->text() : button->text(), QString::fromUtf8(expected.text)) << expected.id;
  }
  EXPECT_TRUE(Control<QPushButton>(*dialog, kSkinDialogApply)->isDefault());
  // The preview sits right of the list and the apply button left of cancel, below the status line.
  const QRect list = Control<QWidget>(*dialog, kSkinDialogList)->geometry();
  const QRect preview = Control<QWidget>(*dialog, kSkinDialogPreview)->geometry();
  const QRect apply = Control<QWidget>(*dialog, kSkinDialogApply)->geometry();
  const QRect cancel = Control<QWidget>(*dialog, kSkinDialogCancel)->geometry();
  // QRect::right() is the last column inside the rectangle, so controls that touch without
  // overlapping still pass.
  EXPECT_GT(preview.left(), list.right());
  EXPECT_LT(apply.right(), cancel.left());
  EXPECT_GT(apply.top(), Control<QWidget>(*dialog, kSkinDialogStatus)->geometry().top());
}

// The classic skin comes first although the fixture writes no file for it. The built-in files
// follow, snow before tabby, and then the custom ones, which puts "mine" in row 3. Other tests
// rely on this order when they pick rows 1 and 2.
TEST_F(SkinDialogTest, ListsTheSetAndSelectsTheActiveSkin) {
  const std::unique_ptr<SkinDialog> dialog = Open(u"mine");
  auto* list = Control<QListWidget>(*dialog, kSkinDialogList);
  QStringList names;
  for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
  EXPECT_EQ(names, (QStringList{"经典灰猫", "雪白", "虎斑", "我的猫"}));
  EXPECT_EQ(list->currentRow(), 3);
  EXPECT_EQ(dialog->selectedId(), u"mine");
  EXPECT_EQ(Control<QLabel>(*dialog, kSkinDialogName)->text(), QStringLiteral("我的猫"));
  EXPECT_EQ(Control<QLabel>(*dialog, kSkinDialogDescription)->text(), QStringLiteral("我的猫 的描述"));
  EXPECT_EQ(Status(*dialog), QStringLiteral("已跳过无效皮肤：broken.xml"));
  ASSERT_FALSE(previewSizes_.empty());
  // Only the last request counts, as earlier ones may have been made for another size.
  EXPECT_EQ(previewSizes_.back(), Control<QWidget>(*dialog, kSkinDialogPreview)->size());
  EXPECT_TRUE(Control<QPushButton>(*dialog, kSkinDialogApply)->isEnabled());

  EXPECT_EQ(Open(u"gone")->selectedId(), u"classic") << "an id not listed selects the first entry";
}

TEST_F(SkinDialogTest, AFailedPreviewDisablesApplyUntilAPreviewSucceeds) {
  failingPreviews_ = {u"snow"};
  const std::unique_ptr<SkinDialog> dialog = Open(u"classic");
  auto* list = Control<QListWidget>(*dialog, kSkinDialogList);
  auto* apply = Control<QPushButton>(*dialog, kSkinDialogApply);
  // Changing the row makes the preview at once, without events being processed, so the checks can
  // follow directly.
  list->setCurrentRow(1);
  EXPECT_EQ(dialog->selectedId(), u"snow");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(Status(*dialog), QStringLiteral("预览失败，请检查皮肤 PNG 的格式与尺寸。"));
  // The signal doesn't pass through the button, so disabling the button alone would not stop this
  // apply; the dialog has to refuse it itself.
  emit list->itemDoubleClicked(list->item(1));
  apply->click();  // disabled: ignored
  EXPECT_TRUE(applied_.empty());
  list->setCurrentRow(2);
  EXPECT_TRUE(apply->isEnabled());
  // A preview that succeeds brings back the note on the rejected file instead of just clearing the
  // error.
  EXPECT_EQ(Status(*dialog), QStringLiteral("已跳过无效皮肤：broken.xml"));
}

// An aborted apply leaves the status line as it was, while another failure replaces it with an
// error text. Both keep the dialog open for a further try.
TEST_F(SkinDialogTest, ApplyClosesOnSuccessOnly) {
  struct Case {
    HRESULT result;
    bool staysOpen;
    const char* status;  // after the apply
  };
  const Case cases[] = {
      {E_ABORT, true, "已跳过无效皮肤：broken.xml"},
      {E_FAIL, true, "应用失败，请刷新后重试。"},
      {S_OK, false, nullptr},
  };
  for (const Case& c : cases) {
    applyResult_ = c.result;
    // The cases share one fixture, so ids from the case before would otherwise spoil the
    // comparison, which also proves that one click applies exactly once.
    applied_.clear();
    const std::unique_ptr<SkinDialog> dialog = Open(u"classic");
    // A dialog that was never shown is invisible anyway, and the visibility check would then fail
    // for the cases that stay open.
    dialog->show();
    Control<QListWidget>(*dialog, kSkinDialogList)->setCurrentRow(2);
    Control<QPushButton>(*dialog, kSkinDialogApply)->click();
    EXPECT_EQ(applied_, std::vector<std::u16string>{u"tabby"}) << std::hex << c.result;
    EXPECT_EQ(dialog->IsOpen(), c.staysOpen) << std::hex << c.result;
    EXPECT_EQ(dialog->isVisible(), c.staysOpen) << std::hex << c.result;
    if (c.status) {
      EXPECT_EQ(Status(*dialog), QString::fromUtf8(c.status)) << std::hex << c.result;
    }
  }
}

TEST_F(SkinDialogTest, DoubleClickAppliesTheEntry) {
  const std::unique_ptr<SkinDialog> dialog = Open(u"classic");
  auto* list = Control<QListWidget>(*dialog, kSkinDialogList);
  list->setCurrentRow(1);
  // The signal stands in for a mouse double click, whose first press would already have made the
  // entry current; that is why the row is set before.
  emit list->itemDoubleClicked(list->item(1));
  EXPECT_EQ(applied_, std::vector<std::u16string>{u"snow"});
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(SkinDialogTest, RefreshListsANewFileAndKeepsTheSelection) {
  const std::unique_ptr<SkinDialog> dialog = Open(u"tabby");
  WriteTextFile(folders_.custom / "added.xml", SkinXml("added", "新来的"));
  fs::remove(folders_.custom / "broken.xml");
  Control<QPushButton>(*dialog, kSkinDialogRefresh)->click();
  auto* list = Control<QListWidget>(*dialog, kSkinDialogList);
  // The list is now classic, snow, tabby, added, mine. Stopping on another count keeps the next
  // line from using an entry that may not exist.
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(3)->text(), QStringLiteral("新来的")) << "custom files in name order";
  EXPECT_EQ(dialog->selectedId(), u"tabby");
  EXPECT_EQ(Status(*dialog), QString()) << "no rejected file left";
}

// An empty custom folder disables the button from the start. A folder that cannot be made is
// noticed only on the click: "skins" would have to lie below a regular file, so creating it fails
// and the status line says so.
TEST_F(SkinDialogTest, CustomFolderButtonNeedsAFolderThatCanBeMade) {
  const std::unique_ptr<SkinDialog> without = Open(u"classic", {folders_.builtIn, {}});
  EXPECT_FALSE(Control<QPushButton>(*without, kSkinDialogCustomFolder)->isEnabled());

  WriteTextFile(root_ / "plain-file", "not a folder");
  const std::unique_ptr<SkinDialog> blocked = Open(u"classic", {folders_.builtIn, root_ / "plain-file" / "skins"});
  auto* button = Control<QPushButton>(*blocked, kSkinDialogCustomFolder);
  ASSERT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(Status(*blocked), QStringLiteral("无法打开自定义目录。"));
}

TEST_F(SkinDialogTest, PreviewIsDrawnWhenItFitsTheControl) {
  const std::unique_ptr<SkinDialog> dialog = Open(u"classic");
  dialog->show();
  // The grabbed image carries alpha in its top byte, so the comparisons here mask it off and look
  // at the colour alone.
  const QImage shot = Control<QWidget>(*dialog, kSkinDialogPreview)->grab().toImage();
  EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu, 0x336699u);

  // A resized control first shows the background, then the preview is made again at its size.
  previewSizes_.clear();
  auto* area = Control<QWidget>(*dialog, kSkinDialogPreview);
  area->resize(area->width() - 40, area->height() - 20);
  // Grabbed before any event is processed, while the preview still has the old size. The control
  // must then show plain background, not a picture of the wrong size.
  const QImage stale = area->grab().toImage();
  EXPECT_EQ(stale.pixel(5, 5) & 0xFFFFFFu, kPreviewBackground);
  // The list was emptied before the resize, so its first entry can only come from the preview made
  // for the new size.
  ASSERT_TRUE(PumpUntil([&] { return !previewSizes_.empty(); }));
  EXPECT_EQ(previewSizes_.back(), area->size());
}

// The dialog opened on a pet with its window and renderer, with the built-in skins of the build
// and a custom folder of the test's own.
class PetSkinDialogTest : public ::testing::Test {
 protected:
  // The environment and the preferences path are redirected before the pet is created, so custom
  // skins are looked up below the test folder and an apply writes its window.ini there. The window
  // has to exist before CreatePet, and its left edge at 1400 is what the dialog's place is checked
  // against.
  void SetUp() override {
    WidgetApplication();
    root_ = FreshFolder("pet-skin-dialog");
    const char* data = std::getenv("XDG_DATA_HOME");
    // Copied into a string because a later setenv may invalidate the pointer from getenv. An unset
    // variable is restored as an empty one, which the XDG rules treat the same way.
    savedDataHome_ = data != nullptr ? data : "";
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    app_ = std::make_unique<PetApp>(PetMode::kInteractive);
    app_->preferences.filePath = root_ / "prefs" / "window.ini";
    fs::create_directories(root_ / "prefs");
    app_->window = std::make_unique<PetWindow>(false, [](const PetEvent&) {});
    app_->window->SetDeviceGeometry(QRect(1400, 700, 336, 250));
    CreatePet(*app_, app_->preferences.shape);
  }
  void TearDown() override {
    // The pet goes first, while its folder and the redirected variable are still in place.
    app_.reset();
    setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    fs::remove_all(root_);
  }

  // The dialog must be open, and its rows are taken to follow the order of its skin set. An
  // unknown id gives -1, with which setCurrentRow leaves no entry current.
  int RowOf(const std::u16string& id) const {
    const std::vector<Skin>& skins = app_->skinDialog->skins().skins;
    for (std::size_t i = 0; i < skins.size(); ++i)
      if (skins[i].id == id) return static_cast<int>(i);
    return -1;
  }
  void Select(const std::u16string& id) {
    app_->skinDialog->findChild<QListWidget*>("311")->setCurrentRow(RowOf(id));
  }
  QPushButton* ApplyButton() const { return app_->skinDialog->findChild<QPushButton*>("1"); }

  fs::path root_;
  std::string savedDataHome_;
  std::unique_ptr<PetApp> app_;
};

TEST_F(PetSkinDialogTest, OpensOnceBesideThePetAndSwitchesItsSkin) {
  OpenSkinDialog(*app_);
  SkinDialog* dialog = app_->skinDialog.get();
  ASSERT_NE(dialog, nullptr);
  OpenSkinDialog(*app_);
  EXPECT_EQ(app_->skinDialog.get(), dialog) << "a second open brings the same dialog forward";
  EXPECT_LT(dialog->frameGeometry().right(), 1400) << "left of the pet";
  EXPECT_EQ(dialog->selectedId(), u"classic");

  // The cat is drawn over the background somewhere in the preview.
  const PreviewImage& preview = dialog->preview();
  ASSERT_FALSE(preview.pixels.empty());
  // Fails only if every pixel is background, that is, if nothing was drawn.
  EXPECT_NE(std::count(preview.pixels.begin(), preview.pixels.end(), kPreviewBackground),
            static_cast<std::ptrdiff_t>(preview.pixels.size()));

  Select(u"british-blue");
  ASSERT_TRUE(ApplyButton()->isEnabled());
  ApplyButton()->click();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(app_->activeSkin.id, u"british-blue");
  EXPECT_EQ(app_->preferences.skin, u"british-blue");
  // The saved preferences end their lines with CR LF, which the search includes so that a longer
  // id beginning the same way cannot match.
  EXPECT_NE(ReadWholeFile(app_->preferences.filePath).find("skin=british-blue\r\n"), std::string::npos);
  // The previews' own GL context has let go of the thread: the pet window still renders.
  EXPECT_NO_THROW(app_->pet->Update(336, 250, 1, 1.0 / 60, FrameInput{}, true));

  OpenSkinDialog(*app_);
  EXPECT_TRUE(app_->skinDialog->IsOpen()) << "a closed dialog opens again";
  EXPECT_EQ(app_->skinDialog->selectedId(), u"british-blue");
}

// The skin file itself is valid, so the skin is listed and can be selected. Its map is found
// unreadable only when the preview is made, and that is what keeps the apply button disabled.
TEST_F(PetSkinDialogTest, AnUndecodableCoatMapCannotBeApplied) {
  WriteTextFile(root_ / "data" / "Purrkey" / "skins" / "spotted.xml", SkinXml("spotted", "斑点", "map=\"spots.png\""));
  WriteTextFile(root_ / "data" / "Purrkey" / "skins" / "spots.png", "not a picture");
  OpenSkinDialog(*app_);
  Select(u"spotted");
  EXPECT_EQ(app_->skinDialog->selectedId(), u"spotted");
  EXPECT_FALSE(ApplyButton()->isEnabled());
  EXPECT_EQ(app_->skinDialog->findChild<QLabel*>("317")->text(), QStringLiteral("预览失败，请检查皮肤 PNG 的格式与尺寸。"));
}

TEST_F(PetSkinDialogTest, AnOwnShapeOnABuiltInSkinIsOfferedAsAPresetFirst) {
  Shape own = app_->preferences.shape;
  // Moves the shape away from the one the pet started with, so there is something to lose by
  // switching.
  own[0] += 50;
  app_->preferences.shape = own;
  app_->preferences.custom = true;
  app_->pet->SetShape(own);
  OpenSkinDialog(*app_);
  const fs::path presets = ShapePresetFile(root_ / "prefs");

  Select(u"bombay");
  QString asked;
  // Armed before the click, because the modal box holds click() until it is answered; the timer
  // fires inside the box's own event loop.
  AnswerNextMessageBox(QMessageBox::Cancel, asked);
  ApplyButton()->click();
  EXPECT_EQ(asked, QStringLiteral("切换后会使用皮肤自带的造型。是否将当前造型保存为捏脸预设？"));
  EXPECT_TRUE(app_->skinDialog->IsOpen()) << "cancel keeps the dialog";
  EXPECT_EQ(app_->activeSkin.id, u"classic");
  EXPECT_FALSE(fs::exists(presets));

  // Emptied so that a text found afterwards proves the box came up a second time.
  asked.clear();
  AnswerNextMessageBox(QMessageBox::Yes, asked);
  ApplyButton()->click();
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_FALSE(app_->skinDialog->IsOpen());
  EXPECT_EQ(app_->activeSkin.id, u"bombay");
  // Cancel wrote no file, so the whole content is the one line saved now.
  EXPECT_EQ(ReadWholeFile(presets), FormatShapeText(own) + "\r\n");
  EXPECT_EQ(app_->pet->shape(), app_->activeSkin.shape) << "the new skin comes with its own shape";
}

}  // namespace
