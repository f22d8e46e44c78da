// The flows on the selected skin in a settings window of this process, with the real preview
// service and a stand-in pet socket: apply (plain, again after a reload, with unsaved values),
// rename with its name rules, delete of a personal skin, reset of an edited built-in one, the
// question before another tile is picked, a first load that keeps the pet's own custom shape,
// and what a changed library file, a pet that went away and a reload with unsaved values do.
#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <fstream>

#include "pet/skins/shape_presets.h"
#include "platform/control_client.h"
#include "platform/instance.h"
#include "settings/app/main_window.h"
#include "settings/app/notice.h"
#include "settings/app/warning_bar.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/editor/shape_preview_loop.h"
#include "settings/flows/skin_commit.h"
#include "settings/gallery/gallery_page.h"
#include "settings/gallery/skin_tile.h"
#include "settings/library/skin_collection.h"
#include "tests/settings/app/dialog_answers.h"
#include "tests/settings/app/settings_window_fixture.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/fake_pet_answers.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHeadSize = 0;  // first field of the shape table
// Open puts this into answers_.state before the window exists. The tests that start on the editor
// page pass kOnEditor instead.
constexpr std::uint32_t kOnGallery = 0x30;
constexpr std::uint32_t kOnEditor = 0x60;

// Only the head size differs from the default shape, so comparing whole shapes also shows that no
// other field moved. On the slider's scale 1200 reads as 120%.
Shape WithHead(std::int32_t head) {
  Shape shape = DefaultShape();
  shape[kHeadSize] = head;
  return shape;
}

// Binary mode keeps \r\n as it is in the file. A file that does not exist gives an empty string,
// so two reads of a missing file compare equal.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test first prepares data_ and answers_, then calls Open, drives the widgets and checks the
// outcome in up to four places: the window's texts, the gallery and editor state, the commands the
// pet received, and the library on disk. For the disk a test makes a fresh SkinCollection over
// data_, because the window's own copy would not prove that anything was saved.
class SkinFlowsWindowTest : public SettingsWindowFixture {
 protected:
  SkinFlowsWindowTest() : SettingsWindowFixture("purrkey-skin-flows-window") {}

  // A personal skin in the library file before the window opens; its id.
  QString AddPersonal(const QString& name, const Shape& shape, const QString& baseId = QStringLiteral("classic")) {
    // Call this before Open. A save after the window has loaded its library counts as a change by
    // another program, which the commit flows refuse; BadTurns uses exactly that.
    SkinCollection library(data_);
    const QString id = library.Add(name, baseId, shape, {});
    library.Save();
    return id;
  }

  // The answers must be in place before OpenWindow, since the window asks the pet while it loads.
  // May be called again in one test once window_ and pet_ are reset.
  MainWindow& Open(std::uint32_t state = kOnGallery) {
    answers_.state = state;
    OpenWindow();
    // Both conditions are needed: "not reloading" alone can also hold before the first load has
    // begun.
    EXPECT_TRUE(PumpUntil([&] { return gallery()->loadedOnce() && !gallery()->reloading(); }, 60000));
    return *window_;
  }
  GalleryPage* gallery() const { return window_->gallery(); }
  ShapeEditorPage* editor() const { return window_->editor(); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(window_.get(), QString::fromLatin1(name)); }
  // The button and its menu must exist, as neither pointer is checked. An item is found even while
  // the menu is closed, so its text and visibility can be read without opening it.
  QAction* MenuItem(const char* name) const {
    return Button("MoreActionsButton")->menu()->findChild<QAction*>(QString::fromLatin1(name));
  }
  // Returns null when the gallery has no card with this id, which tests use to prove that a skin
  // is gone. Ask again after a reload: a load that is taken brings new card objects, and an older
  // pointer keeps describing the old state.
  SkinCardPtr Card(const QString& id) const {
    for (const SkinCardPtr& card : gallery()->cards())
      if (card->id == id) return card;
    return nullptr;
  }
  // Changes the head size on the editor page, as its slider does, and goes back to the gallery.
  void EditHead(std::int32_t head) {
    window_->ShowPage(Tab::ShapeEditor);
    // The value must differ from the slider's present one, because QSlider reports only real
    // changes and the edit would otherwise stay clean.
    Find<QSlider>(window_.get(), QStringLiteral("HEAD_SIZE"))->setValue(head);
    window_->ShowPage(Tab::Gallery);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(editor()->edit().dirty());
  }
  // Things that go wrong while a dialog is open: the flow must check for them before it commits.
  struct BadTurn {
    const char* what;
    // Runs while the dialog is open, so the window has already loaded its library and reached the
    // pet when things change.
    std::function<void()> meanwhile;
    const char* message;
  };
  // The lambdas hold this fixture, so the list must not outlive the test. The two messages differ
  // because the first turn fails on the library check and the second on reaching the pet.
  std::vector<BadTurn> BadTurns() {
    return {
        {"another program wrote the library",
         [this] {
           SkinCollection other(data_);
           other.Add(QStringLiteral("别处的猫"), QStringLiteral("classic"), DefaultShape(), {});
           other.Save();
         },
         "皮肤库已更改，请刷新后重试。"},
        {"the pet quit", [this] { pet_.reset(); }, "无法应用皮肤，请检查桌宠连接和原始花色。"},
    };
  }
  fs::path LibraryFile() const { return data_ / SkinCollection::kFileName; }
};

TEST_F(SkinFlowsWindowTest, ApplyAfterAReloadAndApplyWithUnsavedValues) {
  MainWindow& window = Open();
  QPushButton* apply = Button("ApplyButton");
  EXPECT_EQ(apply->text(), "已应用");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(Button("MoreActionsButton")->isVisible()) << "an unchanged built-in skin has no more actions";
  QTest::keyClick(Find<SkinTile>(&window, QStringLiteral("Skin_classic")), Qt::Key_Return);
  EXPECT_TRUE(Commands().empty()) << "Enter on the applied skin sent it again";

  // After a reload the pet may show something else: the active skin can be applied again.
  Button("RefreshButton")->click();
  ASSERT_TRUE(PumpUntil([&] { return !gallery()->reloading(); }, 60000));
  // The skin is the same as before, but a reload drops the assumption that the pet still shows it,
  // so the button becomes usable again.
  EXPECT_EQ(apply->text(), "重新应用");
  apply->click();
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(CommandText(Commands()[0]), SkinCommandText("classic", "classic", Card("classic")->shape));
  EXPECT_EQ(Commands()[0].lParam, control_command::kApplySkin);
  EXPECT_EQ(apply->text(), "已应用");
  EXPECT_EQ(window.notice()->text(), "已应用「经典灰猫」");
  EXPECT_FALSE(fs::exists(LibraryFile())) << "a plain apply writes no library";

  // Unsaved values turn the button into saving them, and block the refresh.
  EditHead(1200);
  EXPECT_TRUE(Find<QLabel>(&window, "UnsavedMark")->isVisible());
  EXPECT_EQ(apply->text(), "保存皮肤并应用");
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_FALSE(Button("RefreshButton")->isEnabled());
  // Called directly because the disabled button would swallow a click: Reload itself has to
  // refuse, not just the button.
  gallery()->Reload();
  EXPECT_FALSE(gallery()->reloading()) << "a reload would drop the values on the live cat";
  QString title;
  // The answer is queued before the click, since the dialog opens inside the click and nothing
  // below could answer it in time.
  AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("大头猫"), &title);
  apply->click();
  // The selection turning personal is the sign that the save went through; the checks below rely
  // on it.
  ASSERT_TRUE(PumpUntil([&] { return gallery()->selection()->personal(); }));
  EXPECT_EQ(title, "保存皮肤");
  EXPECT_EQ(gallery()->view(), GalleryView::Personal);
  EXPECT_EQ(gallery()->selection()->name, "大头猫");
  EXPECT_EQ(gallery()->activeSkin(), gallery()->selection()->id);
  EXPECT_EQ(SkinCollection(data_).items().size(), 1);
  EXPECT_FALSE(Find<QLabel>(&window, "UnsavedMark")->isVisible());
  EXPECT_EQ(apply->text(), "已应用");
  EXPECT_EQ(window.notice()->text(), "已保存并应用「大头猫」");
}

TEST_F(SkinFlowsWindowTest, RenameKeepsIdAndShapeAndTheDialogRefusesBrokenNames) {
  const QString id = AddPersonal(QStringLiteral("大头猫"), WithHead(1200));
  // Exists only so that "tabby cat" below collides with it, which shows that names are compared
  // without regard to case.
  AddPersonal(QStringLiteral("Tabby Cat"), WithHead(900));
  const Shape stored = WithHead(1200);
  MainWindow& window = Open();
  gallery()->Pick(Card(id));
  ASSERT_EQ(gallery()->selection()->id, id);
  EXPECT_TRUE(Button("MoreActionsButton")->isVisible());
  EXPECT_TRUE(MenuItem("RenameItem")->isVisible());
  EXPECT_EQ(MenuItem("RemoveItem")->text(), "删除副本…");

  struct Attempt {
    QString name;
    QString header;
  };
  const std::vector<Attempt> refused = {
      {QString(), QStringLiteral("请输入皮肤名称。")},
      {QString(41, QChar(u'猫')), QStringLiteral("皮肤名称最多 40 个字符。")},
      {QStringLiteral("大\t头"), QStringLiteral("皮肤名称不能包含换行或控制字符。")},
      {QStringLiteral("经典灰猫"), QStringLiteral("已有同名皮肤，请换个名称。")},   // a built-in skin's
      {QStringLiteral("tabby cat"), QStringLiteral("已有同名皮肤，请换个名称。")},  // another personal one's, in any case
  };
  QString title, first, primaryText;
  std::vector<QString> headers;
  bool stayedOpen = true;
  // The trigger below returns only after the dialog has closed, so this runs inside the dialog's
  // own event loop. That also keeps the locals captured by reference alive. If no dialog appears
  // it gives up, and the check of headers.size() then fails.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = nullptr;
    PumpUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; });
    if (!dialog) return;
    title = dialog->windowTitle();
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("SkinTitle"));
    auto* primary = dialog->findChild<QPushButton*>(QStringLiteral("PrimaryButton"));
    primaryText = primary->text();
    first = box->text();
    // All refused names go into the same dialog one after another. The header is read straight
    // after each click, before the next attempt replaces it.
    for (const Attempt& attempt : refused) {
      box->setText(attempt.name);
      primary->click();
      headers.push_back(dialog->findChild<QLabel*>(QStringLiteral("SkinTitleHeader"))->text());
      stayedOpen = stayedOpen && dialog->isVisible();
    }
    // The blanks around the name are no reason to refuse it; it is stored without them, as "胖脸猫".
    box->setText(QStringLiteral("  胖脸猫 "));
    primary->click();
  });
  MenuItem("RenameItem")->trigger();
  EXPECT_EQ(title, "重命名皮肤");
  EXPECT_EQ(primaryText, "重命名");
  EXPECT_EQ(first, "大头猫");
  // Must hold before the loop, which indexes headers by the positions in refused.
  ASSERT_EQ(headers.size(), refused.size());
  for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_EQ(headers[i], refused[i].header) << refused[i].name.toStdString();
  EXPECT_TRUE(stayedOpen);

  const SkinCollection library(data_);
  ASSERT_EQ(library.items().size(), 2);
  const qsizetype index = library.PersonalIndex(id);
  ASSERT_GE(index, 0);
  EXPECT_EQ(library.items()[index].name, "胖脸猫");
  EXPECT_EQ(library.Resolve(id, DefaultShape()), stored);
  EXPECT_TRUE(Commands().empty()) << "a rename leaves the pet alone";
  // The id is what the pet and the favorites file refer to, so a rename must not give the skin a
  // new one.
  EXPECT_EQ(gallery()->selection()->id, id);
  EXPECT_EQ(gallery()->selection()->name, "胖脸猫");
  EXPECT_EQ(Find<QLabel>(&window, "SelectionTitle")->text(), "胖脸猫");
  EXPECT_EQ(window.notice()->text(), "已重命名为「胖脸猫」");
  EXPECT_EQ(editor()->card()->name, "胖脸猫");
}

TEST_F(SkinFlowsWindowTest, DeletingTheActivePersonalSkinPutsThePetOnItsBase) {
  const QString id = AddPersonal(QStringLiteral("大头猫"), WithHead(1200));
  // Written in binary so the file holds exactly \r\n. The check at the end expects the deleted
  // id's line gone and the other line unchanged to the byte.
  std::ofstream(data_ / "favorite-skins.txt", std::ios::binary) << "classic\r\n" << id.toStdString() << "\r\n";
  answers_.activeSkin = id.toStdString();
  Open();
  ASSERT_EQ(gallery()->selection()->id, id);
  EXPECT_EQ(gallery()->view(), GalleryView::Personal);
  // Taken after the load, so a difference later can only come from the delete flow.
  const std::string before = FileBytes(LibraryFile());

  // The question's default is to keep the skin.
  bool closeIsDefault = false;
  QString title, text;
  // The callback reads the dialog while it is still open; its labels and buttons cannot be relied
  // on after the answer.
  AnswerNextDialog(QStringLiteral("CloseButton"), {}, &title, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    closeIsDefault = dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->isDefault() &&
                     !dialog->findChild<QPushButton*>(QStringLiteral("PrimaryButton"))->isDefault();
    text = dialog->findChild<QLabel*>(QStringLiteral("DialogText"))->text();
  });
  MenuItem("RemoveItem")->trigger();
  EXPECT_EQ(title, "删除自定义皮肤？");
  EXPECT_EQ(text, "删除「大头猫」后无法恢复。原花色和其他副本将保留。");
  EXPECT_TRUE(closeIsDefault);
  EXPECT_EQ(FileBytes(LibraryFile()), before);
  EXPECT_TRUE(Commands().empty());

  AnswerNextDialog(QStringLiteral("PrimaryButton"));
  MenuItem("RemoveItem")->trigger();
  EXPECT_TRUE(SkinCollection(data_).items().isEmpty());
  ASSERT_EQ(Commands().size(), 1u);
  // The pet gets the base skin with its own shape. The deleted skin's head size of 1200 must not
  // be carried over to classic.
  EXPECT_EQ(CommandText(Commands()[0]), SkinCommandText("classic", "classic", Card("classic")->ownShape));
  EXPECT_EQ(gallery()->activeSkin(), "classic");
  EXPECT_EQ(gallery()->selection()->id, "classic");
  EXPECT_EQ(gallery()->view(), GalleryView::BuiltIn);
  EXPECT_EQ(editor()->edit().current(), Card("classic")->ownShape);
  EXPECT_EQ(FileBytes(data_ / "favorite-skins.txt"), "classic\r\n");
  EXPECT_FALSE(Card(id));
}

TEST_F(SkinFlowsWindowTest, ResettingAnEditedBuiltInSkinThatIsNotActiveChangesOnlyTheLibrary) {
  {
    // The built-in skin gets a stored shape on disk before the window opens, so its card loads as
    // edited.
    SkinCollection library(data_);
    library.SetShape(QStringLiteral("chinese-calico"), WithHead(1200));
    library.Save();
  }
  MainWindow& window = Open();
  gallery()->Pick(Card("chinese-calico"));
  ASSERT_TRUE(gallery()->selection()->edited());
  EXPECT_TRUE(Button("MoreActionsButton")->isVisible());
  EXPECT_FALSE(MenuItem("RenameItem")->isVisible());
  EXPECT_EQ(MenuItem("RemoveItem")->text(), "重置造型…");

  QString title, text;
  AnswerNextDialog(QStringLiteral("PrimaryButton"), {}, &title, [&] {
    text = QApplication::activeModalWidget()->findChild<QLabel*>(QStringLiteral("DialogText"))->text();
  });
  QTest::keyClick(&window, Qt::Key_Delete);  // the menu item's key
  EXPECT_EQ(title, "重置造型？");
  EXPECT_EQ(text, "「" + Card("chinese-calico")->name + "」会恢复到这款皮肤自带的造型。");
  // Null means that the library has no entry for the skin. The reset removes the entry instead of
  // storing the skin's own shape in it.
  EXPECT_EQ(SkinCollection(data_).StoredShapeOf(QStringLiteral("chinese-calico")), nullptr);
  EXPECT_TRUE(Commands().empty()) << "the pet does not show that skin";
  const SkinCardPtr calico = gallery()->selection();
  EXPECT_EQ(calico->id, "chinese-calico");
  EXPECT_EQ(calico->shape, calico->ownShape);
  EXPECT_EQ(editor()->edit().current(), calico->ownShape);
  EXPECT_FALSE(Button("MoreActionsButton")->isVisible());
}

TEST_F(SkinFlowsWindowTest, PickingAnotherTileWithUnsavedValuesAsksFirst) {
  Open();
  EditHead(1200);
  QString title;
  // Closing the question cancels the pick as well: the old tile stays selected and the values stay
  // unsaved.
  AnswerNextDialog(QStringLiteral("CloseButton"), {}, &title);  // 继续编辑
  gallery()->Pick(Card("ragdoll"));
  EXPECT_EQ(title, "保存对「经典灰猫」的调整？");
  EXPECT_EQ(gallery()->selection()->id, "classic");
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);

  // Discarding lets the pick go on, and touches neither the pet nor the library.
  AnswerNextDialog(QStringLiteral("SecondaryButton"));  // 放弃更改
  gallery()->Pick(Card("ragdoll"));
  EXPECT_EQ(gallery()->selection()->id, "ragdoll");
  EXPECT_FALSE(editor()->edit().dirty());
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(fs::exists(LibraryFile()));

  // Saving goes on to the picked tile.
  EditHead(1200);
  // Two dialogs follow each other here: the question, then the name for the new skin. The callback
  // queues the second answer while the first dialog is open, because Pick does not return between
  // them.
  AnswerNextDialog(QStringLiteral("PrimaryButton"), {}, nullptr,
                   [] { AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("大头布偶")); });
  gallery()->Pick(Card("bombay"));
  // Other saves end on the new skin; here the selection moves on to the tile that was picked.
  EXPECT_EQ(gallery()->selection()->id, "bombay");
  ASSERT_EQ(SkinCollection(data_).items().size(), 1);
  EXPECT_EQ(SkinCollection(data_).items()[0].name, "大头布偶");
  EXPECT_EQ(SkinCollection(data_).items()[0].baseId, "ragdoll");
  // The single command comes from saving, which also applies the new skin. Picking a tile sends
  // nothing.
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(SkinFlowsWindowTest, TheFirstLoadKeepsACustomShapeThePetAlreadyShows) {
  // There is no library file in this test, so the first load takes the pet's shape over as the
  // stored shape of classic.
  answers_.liveShape = WithHead(1150);
  MainWindow& window = Open();
  const SkinCollection library(data_);
  EXPECT_EQ(library.Resolve(QStringLiteral("classic"), DefaultShape()), WithHead(1150));
  EXPECT_TRUE(Card("classic")->edited());
  EXPECT_EQ(Button("ApplyButton")->text(), "已应用") << "the pet shows what the card describes";
  EXPECT_EQ(Button("MoreActionsButton")->text(), "⋯");
  EXPECT_TRUE(Button("MoreActionsButton")->isVisible());
  EXPECT_TRUE(window.warningBar()->title().isEmpty());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(SkinFlowsWindowTest, AnExistingLibraryIsNotMigratedAndThePetIsOfferedTheSkinAgain) {
  // Even an empty library counts as existing. That file is the only difference in setup from the
  // test before, and it is enough to stop the pet's shape from being taken over.
  SkinCollection(data_).Save();
  const std::string before = FileBytes(LibraryFile());
  answers_.liveShape = WithHead(1150);
  Open();
  EXPECT_EQ(FileBytes(LibraryFile()), before);
  EXPECT_FALSE(Card("classic")->edited());
  // The pet shows a head size of 1150 while the card describes the skin's own shape, so applying
  // is offered.
  EXPECT_EQ(Button("ApplyButton")->text(), "重新应用");
}

TEST_F(SkinFlowsWindowTest, PersonalSkinsWhoseBaseIsGoneAreCountedInTheWarning) {
  AddPersonal(QStringLiteral("走失的猫"), WithHead(1100), QStringLiteral("gone-one"));
  AddPersonal(QStringLiteral("另一只"), WithHead(1100), QStringLiteral("gone-two"));
  // This one has classic as its base and loads, so the warning counts 2 of the 3 skins.
  AddPersonal(QStringLiteral("留下的猫"), WithHead(1100));
  MainWindow& window = Open();
  EXPECT_EQ(window.warningBar()->title(), "部分皮肤未能读取");
  EXPECT_EQ(window.warningBar()->message(), "2 款自定义皮肤缺少原花色，放回源文件后刷新即可恢复。");
  EXPECT_EQ(SkinCollection(data_).items().size(), 3) << "the skins stay in the file";
}

// Each bad turn says what happened, writes nothing and keeps the unsaved values.
TEST_F(SkinFlowsWindowTest, ALibraryChangedElsewhereOrAPetThatWentAwayKeepTheUnsavedValues) {
  for (const BadTurn& c : BadTurns()) {
    SCOPED_TRACE(c.what);
    MainWindow& window = Open(kOnEditor);
    Find<QSlider>(&window, QStringLiteral("HEAD_SIZE"))->setValue(1200);
    const std::vector<ControlFrame> sentBefore = pet_ ? Commands() : std::vector<ControlFrame>();
    std::string written;
    AnswerNextDialog(QStringLiteral("PrimaryButton"), QStringLiteral("大头猫"), nullptr, [&] {
      c.meanwhile();
      // Read after the bad turn, so the other program's own write is included and the later
      // comparison covers only what the flow writes. When the pet quits there is no library yet,
      // and both reads are empty.
      written = FileBytes(LibraryFile());
    });
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window.warningBar()->title(), "皮肤未保存");
    EXPECT_EQ(window.warningBar()->message(), c.message);
    EXPECT_EQ(FileBytes(LibraryFile()), written);
    if (pet_) {
      EXPECT_EQ(Commands().size(), sentBefore.size()) << "the library is checked before the pet is changed";
    }
    EXPECT_TRUE(editor()->edit().dirty());
    EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
    EXPECT_FALSE(gallery()->selection()->personal());
    // The window goes first, before the pet and the folder it works with. Emptying data_ keeps the
    // first turn's library from being loaded in the second.
    window_.reset();
    pet_.reset();
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
}

TEST_F(SkinFlowsWindowTest, ADeleteThatCannotBeCommittedLeavesTheSkinAndSaysWhy) {
  for (const BadTurn& c : BadTurns()) {
    SCOPED_TRACE(c.what);
    // Added anew in each turn, because the end of the loop empties the folder.
    const QString id = AddPersonal(QStringLiteral("大头猫"), WithHead(1200));
    answers_.activeSkin = id.toStdString();
    MainWindow& window = Open();
    ASSERT_EQ(gallery()->selection()->id, id);
    std::string written;
    AnswerNextDialog(QStringLiteral("PrimaryButton"), {}, nullptr, [&] {
      c.meanwhile();
      written = FileBytes(LibraryFile());
    });
    MenuItem("RemoveItem")->trigger();
    EXPECT_EQ(window.warningBar()->title(), "操作未完成");
    EXPECT_EQ(window.warningBar()->message(), c.message);
    EXPECT_EQ(FileBytes(LibraryFile()), written);
    if (pet_) {
      EXPECT_TRUE(Commands().empty());
    }
    EXPECT_EQ(gallery()->selection()->id, id);
    // The window must still name the skin as active even when the pet is gone, since the delete
    // was not carried out.
    EXPECT_EQ(gallery()->activeSkin(), id);
    window_.reset();
    pet_.reset();
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
}

TEST_F(SkinFlowsWindowTest, AReloadWithUnsavedValuesKeepsThemAndRefusesALibraryChangedOnDisk) {
  MainWindow& window = Open(kOnEditor);
  Find<QSlider>(&window, QStringLiteral("HEAD_SIZE"))->setValue(1200);
  // After the live cat stopped (a preview failure), the retry reloads and keeps the values.
  editor()->preview().Close();
  const SkinCardPtr before = gallery()->selection();
  gallery()->Reload();
  // Without this check the wait below would end at once if the reload had been refused.
  ASSERT_TRUE(gallery()->reloading());
  ASSERT_TRUE(PumpUntil([&] { return !gallery()->reloading(); }, 60000));
  EXPECT_TRUE(window.warningBar()->title().isEmpty()) << window.warningBar()->message().toStdString();
  // Compares pointers, not contents: a load that is taken replaces the card objects, so the same
  // id in a new object proves it.
  EXPECT_NE(gallery()->selection(), before) << "the load was not taken";
  EXPECT_EQ(gallery()->selection()->id, "classic");
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
  EXPECT_TRUE(editor()->preview().attached());
  EXPECT_TRUE(gallery()->needsReapply());
  // A reapply is due too, but unsaved values take precedence in the button's text.
  EXPECT_EQ(Find<QPushButton>(&window, QStringLiteral("ApplyButton"))->text(), "保存皮肤并应用");

  // The reload above attached the live cat again, so it has to be closed once more before the next
  // one.
  editor()->preview().Close();
  SkinCollection other(data_);
  other.Add(QStringLiteral("别处的猫"), QStringLiteral("classic"), DefaultShape(), {});
  other.Save();
  gallery()->Reload();
  ASSERT_TRUE(gallery()->reloading());
  ASSERT_TRUE(PumpUntil([&] { return !gallery()->reloading(); }, 60000));
  EXPECT_EQ(window.warningBar()->title(), "皮肤库读取失败");
  EXPECT_EQ(window.warningBar()->message(), "皮肤库已更改，请刷新后重试。");
  EXPECT_EQ(editor()->edit().current()[kHeadSize], 1200);
  EXPECT_TRUE(editor()->edit().dirty());
  // The other program's skin is on disk but has no card, so the gallery still shows the library it
  // had loaded before.
  EXPECT_FALSE(Card(other.items()[0].id)) << "the load was not taken";
}

}  // namespace
