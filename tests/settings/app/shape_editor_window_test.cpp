// The shape editor page of a settings window in this process, with the real preview service and a
// stand-in pet socket: live frames follow a slider drag (small while dragging, full size after),
// one undo step per drag, the shortcuts, the face close-up for face parts, picture choices, resets
// and the preset menu.
#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <fstream>

#include "platform/control_client.h"
#include "pet/skins/shape_presets.h"
#include "platform/instance.h"
#include "settings/app/main_window.h"
#include "settings/app/notice.h"
#include "settings/app/warning_bar.h"
#include "settings/library/skin_collection.h"
#include "settings/editor/live_preview_view.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/editor/shape_preview_loop.h"
#include "settings/flows/skin_commit.h"
#include "settings/gallery/gallery_page.h"
#include "settings/gallery/gallery_filter.h"
#include "settings/shape/shape_fields.h"
#include "tests/settings/app/dialog_answers.h"
#include "tests/settings/app/settings_window_fixture.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/fake_pet_answers.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHeadSize = 0;  // first field of the shape table
// How long a live frame may take: the preview service draws on the processor, which a loaded
// machine (or a second run of the suite) shares; a wait ends as soon as the frame is there.
constexpr int kFrameWaitMs = 120000;


class ShapeEditorWindowTest : public SettingsWindowFixture {
 protected:
  ShapeEditorWindowTest() : SettingsWindowFixture("purrkey-shape-editor-window") {}

  // Opened on the editor page, as the pet's "捏脸…" does, with the first live frame shown.
  MainWindow& Open() {
    answers_.state = 0x60;
    OpenWindow();
    EXPECT_EQ(window_->currentTab(), Tab::ShapeEditor);
    EXPECT_TRUE(PumpUntil([&] { return !editor()->view()->frame().isNull(); }, kFrameWaitMs)) << "no live frame";
    return *window_;
  }
  ShapeEditorPage* editor() const { return window_->editor(); }
  QSlider* Slider(const char* key) { return Find<QSlider>(window_.get(), QString::fromLatin1(key)); }
  // Waits for a frame newer than `seen` and returns it.
  QImage NextFrame(const QImage& seen, int timeoutMs = kFrameWaitMs) {
    PumpUntil([&] { return editor()->view()->frame() != seen; }, timeoutMs);
    return editor()->view()->frame();
  }
};

TEST_F(ShapeEditorWindowTest, ADragIsOneUndoStepAndTheLiveCatFollowsIt) {
  MainWindow& window = Open();
  ASSERT_TRUE(editor()->card());
  EXPECT_EQ(editor()->card()->id, "classic");
  const QImage first = editor()->view()->frame();
  EXPECT_GE(first.width(), 640);
  EXPECT_EQ(first.width(), first.height());

  QSlider* head = Slider("HEAD_SIZE");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->accessibleName(), "头部大小");
  EXPECT_EQ(head->accessibleDescription(), "100%");
  // A drag through several values, as the mouse does it.
  // While the slider moves the live cat comes in small frames.
  head->setSliderDown(true);
  QElapsedTimer dragging;
  dragging.start();
  for (int step = 0; editor()->view()->frame().width() != ShapePreviewLoop::kFastSide && dragging.elapsed() < kFrameWaitMs; ++step) {
    head->setSliderPosition(1040 + 10 * (step % 16));
    PumpFor(30);
  }
  EXPECT_EQ(editor()->view()->frame().width(), ShapePreviewLoop::kFastSide) << "a drag asks for small frames";
  head->setSliderPosition(1200);
  const QImage dragged = NextFrame(first);
  head->setSliderPosition(1210);
  head->setSliderPosition(1200);
  EXPECT_TRUE(editor()->preview().refinePending());
  head->setSliderDown(false);
  // Letting go is the values' rest: the full-size frame is asked for at once.
  EXPECT_FALSE(editor()->preview().refinePending());
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
  EXPECT_EQ(head->accessibleDescription(), "120%");
  // The full-size frame follows once the values rest.
  EXPECT_TRUE(PumpUntil([&] { return editor()->view()->frame().width() == first.width() && editor()->view()->frame() != first; }, kFrameWaitMs));
  EXPECT_NE(editor()->view()->frame(), first) << "the cat did not change";
  EXPECT_FALSE(dragged.isNull());

  // One step for the whole drag.
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1000);
  EXPECT_EQ(Slider("HEAD_SIZE")->value(), 1000);
  EXPECT_FALSE(editor()->edit().canUndo());
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);

  // Keys on the slider: a step each.
  Slider("HEAD_SIZE")->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(Slider("HEAD_SIZE"), Qt::Key_Left);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1170);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);

  // Reset the part: the values of 整体 go back to the skin's own.
  auto* resetPart = Find<QPushButton>(&window, "ResetPartButton");
  EXPECT_TRUE(resetPart->isEnabled());
  QTest::mouseClick(resetPart, Qt::LeftButton);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1000);
  EXPECT_FALSE(resetPart->isEnabled());

  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(window.currentTab(), Tab::Gallery);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);  // the editor's keys stay on its page
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1000);
}

TEST_F(ShapeEditorWindowTest, FacePartsUseTheCloseUpAndStylesArePictureChoices) {
  MainWindow& window = Open();
  const QImage whole = editor()->view()->frame();
  QTest::mouseClick(Find<QPushButton>(&window, "Part_眼睛"), Qt::LeftButton);
  EXPECT_EQ(editor()->part(), "眼睛");
  EXPECT_EQ(editor()->camera(), 2);
  const QImage face = NextFrame(whole);
  EXPECT_NE(face, whole);
  EXPECT_FALSE(Slider("HEAD_SIZE")) << "the controls of 整体 stayed";
  ASSERT_TRUE(Slider("CAT_HEAD_EYE_SIZE"));

  auto* halfOpen = Find<QPushButton>(&window, "CAT_HEAD_EYE_STYLE_1");
  auto* round = Find<QPushButton>(&window, "CAT_HEAD_EYE_STYLE_0");
  ASSERT_TRUE(halfOpen && round);
  EXPECT_EQ(halfOpen->accessibleName(), "眼睛样式 半睁");
  EXPECT_FALSE(halfOpen->icon().isNull()) << "the choice has no picture";
  EXPECT_TRUE(round->isChecked());
  QTest::mouseClick(halfOpen, Qt::LeftButton);
  const int eyeStyle = [] {
    for (const ShapeField& field : ShapeFields())
      if (field.key == "CAT_HEAD_EYE_STYLE") return field.index;
    return -1;
  }();
  EXPECT_EQ(editor()->edit().current()[eyeStyle], 1000);
  EXPECT_TRUE(Find<QPushButton>(&window, "CAT_HEAD_EYE_STYLE_1")->isChecked());
  EXPECT_NE(NextFrame(face), face);

  QTest::mouseClick(Find<QPushButton>(&window, "Part_整体"), Qt::LeftButton);
  EXPECT_EQ(editor()->camera(), 1);
}

TEST_F(ShapeEditorWindowTest, ThePresetMenuOffersTheOwnShapeAndTheUsersPresets) {
  Shape big = DefaultShape();
  big[kHeadSize] = 1250;
  std::ofstream(data_ / "shape-presets.txt") << "junk line\n" << FormatShapeText(big) << "\n";
  MainWindow& window = Open();
  Slider("HEAD_SIZE")->setValue(900);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 900);
  QTest::mouseClick(Find<QPushButton>(&window, "PresetButton"), Qt::LeftButton);
  QMenu* menu = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "PresetMenu" && top->isVisible()) menu = qobject_cast<QMenu*>(top);
  ASSERT_TRUE(menu);
  QStringList names;
  for (QAction* action : menu->actions()) names << action->text();
  // The built-in "默认猫" is the classic skin's own shape, so it is not offered twice.
  EXPECT_EQ(names, QStringList({"还原原始造型", "自定义造型 1"}));
  menu->actions()[1]->trigger();
  menu->hide();
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1250);
  EXPECT_EQ(Slider("HEAD_SIZE")->value(), 1250);
  menu->actions()[0]->trigger();
  EXPECT_EQ(editor()->edit().current(), editor()->edit().own());
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1250);
}


TEST_F(ShapeEditorWindowTest, SavingMakesAPersonalSkinAppliesItAndWritesTheLibrary) {
  MainWindow& window = Open();
  Slider("HEAD_SIZE")->setValue(1200);
  const Shape edited = editor()->edit().current();
  ASSERT_TRUE(editor()->edit().dirty());

  // A name that a built-in skin has keeps the dialog open with the reason; then a free one.
  QString secondTitle, secondHeader;
  AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("经典灰猫"), nullptr, [&] {
    AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("大头猫"), &secondTitle, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget())
        for (QLabel* label : dialog->findChildren<QLabel*>()) secondHeader += label->text() + QLatin1Char('|');
    });
  });
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  PumpUntil([&] { return window.gallery()->selection() && window.gallery()->selection()->personal(); });

  ASSERT_TRUE(window.gallery()->selection());
  const SkinCardPtr saved = window.gallery()->selection();
  EXPECT_TRUE(saved->personal());
  EXPECT_EQ(saved->name, "大头猫");
  EXPECT_EQ(saved->shape, edited);
  EXPECT_EQ(secondTitle, "保存皮肤");
  EXPECT_TRUE(secondHeader.contains(QStringLiteral("已有同名皮肤，请换个名称。"))) << secondHeader.toStdString();
  EXPECT_FALSE(editor()->edit().dirty()) << "the saved skin still counts as changed";
  const std::vector<ControlFrame> sent = Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].lParam, control_command::kApplySkin);
  EXPECT_EQ(CommandText(sent[0]), SkinCommandText(saved->id, QStringLiteral("classic"), edited));
  EXPECT_EQ(SkinCollection(data_).items().size(), 1);
  EXPECT_EQ(window.notice()->text(), "已保存并应用「大头猫」");
  EXPECT_EQ(window.gallery()->activeSkin(), saved->id);
}

TEST_F(ShapeEditorWindowTest, AnUnwritableLibraryPutsThePetBackAndKeepsTheEdits) {
  SkinCollection empty(data_);
  empty.Save();
  const fs::path file = data_ / "SkinLibrary.json";
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  MainWindow& window = Open();
  Slider("HEAD_SIZE")->setValue(1200);
  AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("大头猫"));
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  PumpUntil([&] { return !window.warningBar()->title().isEmpty(); });
  EXPECT_EQ(window.warningBar()->title(), "皮肤未保存");
  EXPECT_EQ(window.warningBar()->message(), "拒绝访问。");
  const std::vector<ControlFrame> sent = Commands();
  ASSERT_EQ(sent.size(), 2u);
  // Back on the skin it showed, with the shape it showed.
  EXPECT_EQ(CommandText(sent[1]), SkinCommandText(QStringLiteral("classic"), QStringLiteral("classic"), DefaultShape()));
  EXPECT_TRUE(SkinCollection(data_).items().isEmpty());
  EXPECT_TRUE(editor()->edit().dirty());
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
  EXPECT_FALSE(window.gallery()->selection()->personal());
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ShapeEditorWindowTest, ClosingWithUnsavedValuesAsksFirst) {
  MainWindow& window = Open();
  Slider("HEAD_SIZE")->setValue(1200);
  QString title;
  AnswerNextDialog(QStringLiteral("CloseButton"), {}, &title);  // 继续编辑
  window.close();
  PumpFor(300);
  EXPECT_EQ(title, "保存对「经典灰猫」的调整？");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);

  AnswerNextDialog(QStringLiteral("SecondaryButton"));  // 放弃更改
  QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(PumpUntil([&] { return !window.isVisible(); }));
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(SkinCollection(data_).items().isEmpty());
}

}  // namespace
