// The settings window in this process, on the private X server, linked to a stand-in pet socket:
// pages and the pet's page requests, closing with the pet, the notice, one dialog at a time, the
// appearance, and the gallery with the real preview service.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <fstream>

#include "platform/control_client.h"
#include "platform/instance.h"
#include "settings/app/main_window.h"
#include "settings/app/notice.h"
#include "settings/app/warning_bar.h"
#include "settings/flows/skin_commit.h"
#include "settings/gallery/gallery_page.h"
#include "settings/gallery/skin_tile.h"
#include "settings/gallery/tile_grid.h"
#include "tests/settings/app/settings_window_fixture.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/fake_pet_answers.h"
#include "tests/unit/temp_folder.h"
#include "settings/app/about_dialog.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Returns the bytes as stored, so the "\r\n" in the favourites file can be compared exactly. A
// file that is missing or cannot be opened reads as "", the same as an empty one.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks the X server, over Qt's own connection, for a property of the widget's window. This checks
// what other X programs such as the window manager would see, not what the widget believes it has
// set. A property that is not set gives "".
std::string WindowProperty(QWidget* window, const char* name) {
  Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length 64 counts 32-bit units, so at most 256 bytes are read. AnyPropertyType accepts the
  // property whatever its type is. The returned count is in items, which equals bytes for 8-bit
  // properties such as the text ones read here.
  XGetWindowProperty(display, window->winId(), XInternAtom(display, name, False), 0, 64, False, AnyPropertyType, &type,
                     &format, &count, &after, &data);
  std::string value = data ? std::string(reinterpret_cast<char*>(data), count) : "";
  // Xlib allocated the buffer and the caller has to free it; the string above already holds its
  // own copy.
  if (data) XFree(data);
  return value;
}

// Because the window lives in the test's own process, the tests can look at its widgets directly,
// while requests from the pet still travel through the real control socket.
class SettingsWindowTest : public SettingsWindowFixture {
 protected:
  SettingsWindowTest() : SettingsWindowFixture("purrkey-settings-window") {}

  MainWindow& Open(bool withPet = true, const QString& appearance = QStringLiteral("Light")) {
    return OpenWindow(withPet, appearance);
  }
  // Waits until the first load is done and no reload is running, since tiles and cards can be
  // relied on only then. A failed ASSERT leaves just this helper, not the test that called it.
  void WaitForGallery() {
    ASSERT_TRUE(PumpUntil([&] { return window_->gallery()->loadedOnce() && !window_->gallery()->reloading(); }, 60000));
  }
  // Posts to the window as a pet would. The settings socket is named after the process that owns
  // the window, here the test itself, hence getpid(). The result tells only whether the post went
  // out; the window acts on it while events are pumped, so callers pump before they look at the
  // page.
  bool Post(std::uint32_t message, std::uint64_t wParam) {
    return PostControlFrame(RuntimeDirectory() / SettingsControlSocketName(getpid()), ControlFrame{message, wParam, 0, {}},
                            milliseconds(1000));
  }
  // Finds a tile by its object name, "Skin_" followed by the skin's id: "ragdoll" gives
  // "Skin_ragdoll".
  SkinTile* Tile(const QString& id) { return Find<SkinTile>(window_.get(), QStringLiteral("Skin_") + id); }
};

TEST_F(SettingsWindowTest, PagesShowTheirPanelsAndTheRailMarksTheCurrentTab) {
  MainWindow& window = Open(false);
  // One row for each page: the rail button that opens it, its title, and widgets that must be
  // visible or hidden there. The title doubles as the accessible name of the rail button.
  const struct {
    Tab tab;
    const char* tabButton;
    const char* title;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  } cases[] = {
      {Tab::Preferences, "Tab_Preferences", "设置", {"ScrollHost", "PreferencesPanel", "AboutButton"}, {"TipsPanel", "GalleryPage", "EditorArea"}},
      {Tab::Tips, "Tab_Tips", "使用提示", {"ScrollHost", "TipsPanel"}, {"PreferencesPanel", "AboutButton", "GalleryPage"}},
      {Tab::Gallery, "Tab_Gallery", "皮肤库", {"GalleryPage", "SearchBox", "BreedMenu"}, {"ScrollHost", "EditorArea"}},
      {Tab::ShapeEditor, "Tab_ShapeEditor", "捏脸", {"EditorArea"}, {"ScrollHost", "GalleryPage", "SearchBox"}},
  };
  for (const auto& c : cases) {
    Find<QPushButton>(&window, c.tabButton)->click();
    EXPECT_EQ(window.currentTab(), c.tab);
    EXPECT_EQ(Find<QLabel>(&window, "PageTitle")->text(), c.title);
    for (const char* name : c.shown) EXPECT_TRUE(Find(&window, name)->isVisible()) << c.title << " " << name;
    for (const char* name : c.hidden) EXPECT_FALSE(Find(&window, name)->isVisible()) << c.title << " " << name;
    // After each switch the whole rail is checked, so a button that keeps its mark when another
    // page opens is caught too.
    for (const auto& other : cases) {
      auto* button = Find<QPushButton>(&window, other.tabButton);
      EXPECT_EQ(button->accessibleName(), other.title);
      // The row is recognised by its address. This works because both loops take the rows by
      // reference; a copy in either loop would never compare equal.
      EXPECT_EQ(button->property("tabStyle").toString(), &other == &c ? "CurrentTab" : "PageTab");
      EXPECT_EQ(button->accessibleDescription(), &other == &c ? "已选中" : "");
    }
  }
}

TEST_F(SettingsWindowTest, ThePetsStateChoosesTheFirstPageAndItsRequestsSwitchPages) {
  answers_.state = 0x20 | 0x10;
  MainWindow& window = Open();
  EXPECT_EQ(window.currentTab(), Tab::Gallery);
  ASSERT_TRUE(Post(control_message::kSettingsShowPage, 2));
  EXPECT_TRUE(PumpUntil([&] { return window.currentTab() == Tab::ShapeEditor; }));
  // Page 7 leads to the preferences page. The editor is open at this moment, so the check sees a
  // real switch and not a page that merely stayed.
  ASSERT_TRUE(Post(control_message::kSettingsShowPage, 7));
  EXPECT_TRUE(PumpUntil([&] { return window.currentTab() == Tab::Preferences; }));

  // While a dialog is open the request is dropped.
  bool posted = false;
  // The timer is set before the dialog is shown because Ask blocks; the lambda runs inside Ask's
  // event loop, when the dialog is already open. The 300 ms let the request arrive while it is
  // still open, and reject() then lets Ask return with Close.
  QTimer::singleShot(0, [&] {
    posted = Post(control_message::kSettingsShowPage, 1);
    PumpFor(300);
    window.findChild<ModalDialog*>()->reject();
  });
  ModalDialog dialog(&window, QStringLiteral("问题"), QStringLiteral("好"));
  EXPECT_EQ(window.Ask(dialog), DialogResult::Close);
  EXPECT_TRUE(posted);
  // Pumps once more after the dialog has closed, so a request that was only put off and not
  // dropped would show up as a page change.
  PumpFor(200);
  EXPECT_EQ(window.currentTab(), Tab::Preferences);

  ASSERT_TRUE(Post(control_message::kClose, 0));
  EXPECT_TRUE(PumpUntil([&] { return window.closing() && !window.isVisible(); }));
}

TEST_F(SettingsWindowTest, APetTooBusyToAnswerAtFirstStillGetsThePageItAskedFor) {
  answers_.state = 0;  // what an unanswered query reads
  // Open() pumps events until the window has loaded, so the timer fires while it waits. The pet's
  // state turns from 0 to 0x61 after 1.2 seconds, and the window must still come up on the editor
  // page.
  QTimer::singleShot(1200, [&] { answers_.state = 0x20 | 0x40 | 0x01; });
  MainWindow& window = Open();
  EXPECT_EQ(window.currentTab(), Tab::ShapeEditor);
}

TEST_F(SettingsWindowTest, ClosesWhenThePetProcessEnds) {
  const std::uint64_t petWindow = UniquePetWindow();
  // The pet has to be a process of its own here, so that it can be killed. Open() would serve the
  // pet's socket from inside the test, so the window is built by hand instead.
  FakePetProcess pet(RuntimeDirectory() / PetControlSocketName(petWindow), 0x20);
  window_ = std::make_unique<MainWindow>(SettingsCommandLine{QString::number(petWindow), {}, data_});
  window_->show();
  ASSERT_TRUE(PumpUntil([&] { return window_->loaded(); }));
  EXPECT_TRUE(window_->petKnown());
  // The window must first stay open for a while with the pet alive; otherwise a window that closes
  // for some other reason would pass the check after Kill().
  PumpFor(300);
  EXPECT_TRUE(window_->isVisible());
  pet.Kill();
  EXPECT_TRUE(PumpUntil([&] { return !window_->isVisible(); }));
}

TEST_F(SettingsWindowTest, WithoutAPetTheWindowStaysAndNothingCanBeApplied) {
  MainWindow& window = Open(false);
  EXPECT_FALSE(window.petKnown());
  EXPECT_EQ(window.currentTab(), Tab::Preferences);
  // Waiting for the gallery first rules out an apply button that is disabled only because the
  // skins are still loading.
  WaitForGallery();
  PumpFor(200);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(Find<QPushButton>(&window, "ApplyButton")->isEnabled());
}

TEST_F(SettingsWindowTest, TheNoticeStaysUntilItsTimeAfterTheLatestOne) {
  MainWindow& window = Open(false);
  const Notice* notice = window.notice();
  window.Confirm(QStringLiteral("第一条"));
  EXPECT_TRUE(notice->isVisible());
  PumpFor(1000);
  window.Confirm(QStringLiteral("第二条"));
  QElapsedTimer sinceSecond;
  sinceSecond.start();
  EXPECT_EQ(notice->text(), "第二条");
  // By now 2500 ms have passed since the first notice and 1500 ms since the second. The check has
  // meaning only while kShownMs lies between the two: a second notice that did not restart the
  // time would already be hidden.
  PumpFor(1500);  // past the first one's end
  EXPECT_TRUE(notice->isVisible());
  EXPECT_TRUE(PumpUntil([&] { return !notice->isVisible(); }, 5000));
  // The 20 ms of slack allow for the clock being started just after Confirm and for a timer that
  // fires slightly early.
  EXPECT_GE(sinceSecond.elapsed(), Notice::kShownMs - 20);
}

TEST_F(SettingsWindowTest, OneDialogAtATimeAndAboutShowsTheVersion) {
  MainWindow& window = Open(false);
  // Starts with a value the refused dialog must not give, so the NoAnswer expected below can only
  // have come from Ask.
  DialogResult nested = DialogResult::Primary;
  bool aboutOpened = false;
  // Runs inside the event loop of the first dialog. A second Ask must return at once without
  // showing anything, or the lambda would hang here; ShowAbout must open nothing. The click at the
  // end lets the outer Ask return with Primary.
  QTimer::singleShot(0, [&] {
    ModalDialog second(&window, QStringLiteral("第二个"), QStringLiteral("好"));
    nested = window.Ask(second);
    window.ShowAbout();
    aboutOpened = window.findChild<AboutDialog*>() != nullptr;
    Find<QPushButton>(window.findChild<ModalDialog*>(), "PrimaryButton")->click();
  });
  ModalDialog first(&window, QStringLiteral("第一个"), QStringLiteral("确定"));
  EXPECT_EQ(window.Ask(first), DialogResult::Primary);
  EXPECT_EQ(nested, DialogResult::NoAnswer);
  EXPECT_FALSE(aboutOpened);
  EXPECT_FALSE(window.dialogOpen());

  QString version;
  // The click on the about button does not return until the dialog is closed, so the code that
  // reads the version and closes it has to be queued beforehand.
  QTimer::singleShot(0, [&] {
    auto* about = window.findChild<AboutDialog*>();
    version = about->versionText();
    about->reject();
  });
  Find<QPushButton>(&window, "AboutButton")->click();
  EXPECT_EQ(version, "版本 1.2.3");
}

TEST_F(SettingsWindowTest, TheAppearanceChoiceLooksAndIsStored) {
  // The stored choice and the command line disagree on purpose: Dark from the command line must
  // win for this window while the file keeps Light.
  std::ofstream(data_ / "settings-appearance.txt") << "Light";
  MainWindow& window = Open(false, QStringLiteral("Dark"));
  EXPECT_TRUE(Find<QRadioButton>(&window, "Appearance_Dark")->isChecked());
  // Lightness runs from 0 to 255, so 128 separates a dark background from a light one without
  // tying the test to exact colours.
  EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 128);
  EXPECT_EQ(WindowProperty(&window, "_GTK_THEME_VARIANT"), "dark");
  EXPECT_EQ(ReadText(data_ / "settings-appearance.txt"), "Light");  // the command line does not write

  Find<QRadioButton>(&window, "Appearance_Light")->click();
  EXPECT_GT(window.palette().color(QPalette::Window).lightness(), 128);
  EXPECT_EQ(WindowProperty(&window, "_GTK_THEME_VARIANT"), "light");
  EXPECT_EQ(ReadText(data_ / "settings-appearance.txt"), "Light");
  Find<QRadioButton>(&window, "Appearance_System")->click();
  EXPECT_EQ(ReadText(data_ / "settings-appearance.txt"), "Default");  // no portal here: light
  EXPECT_GT(window.palette().color(QPalette::Window).lightness(), 128);
  Find<QRadioButton>(&window, "Appearance_Dark")->click();
  EXPECT_EQ(ReadText(data_ / "settings-appearance.txt"), "Dark");
}

// "Follow the system" asks the desktop's settings portal and follows its changes while it runs.
TEST_F(SettingsWindowTest, TheSystemChoiceFollowsTheDesktopsPreference) {
  QProcess portal;
  portal.start(QStringLiteral(FAKE_PORTAL_PROGRAM), {QStringLiteral("1")});  // prefers dark
  // The portal prints "ready" after it has registered its object and name on the bus. A window
  // opened earlier could ask for the colour scheme and find nobody there.
  ASSERT_TRUE(portal.waitForReadyRead(10000));
  ASSERT_EQ(portal.readLine().trimmed(), "ready");
  // With no appearance on the command line and no stored file in the fresh data folder, the window
  // falls back to following the system.
  MainWindow& window = Open(false, QString());
  EXPECT_TRUE(Find<QRadioButton>(&window, "Appearance_System")->isChecked());
  EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 128);
  EXPECT_EQ(WindowProperty(&window, "_GTK_THEME_VARIANT"), "dark");

  portal.write("2\n");  // now prefers light
  EXPECT_TRUE(PumpUntil([&] { return window.palette().color(QPalette::Window).lightness() > 128; }));
  EXPECT_EQ(WindowProperty(&window, "_GTK_THEME_VARIANT"), "light");
  // A chosen look no longer follows the desktop.
  Find<QRadioButton>(&window, "Appearance_Light")->click();
  portal.write("1\n");
  // Waiting for the reply also pushes the buffered line out to the portal. The pause after it
  // gives the announcement time to reach the window, so that an unwanted turn to dark would be
  // seen.
  ASSERT_TRUE(portal.waitForReadyRead(5000));
  PumpFor(300);
  EXPECT_GT(window.palette().color(QPalette::Window).lightness(), 128);
  // The portal has to leave the session bus again: the test of the stored choices counts on there
  // being none.
  portal.kill();
  portal.waitForFinished();
}

TEST_F(SettingsWindowTest, AppearanceFileFailuresAreShownInTheWarningBar) {
  // A folder in the file's place makes reading fail while the path still exists, which is
  // different from a file that was never written.
  fs::create_directory(data_ / "settings-appearance.txt");  // cannot be read
  MainWindow& window = Open(false, QString());
  EXPECT_EQ(window.warningBar()->title(), "未能加载显示模式");
  EXPECT_FALSE(window.warningBar()->message().isEmpty());
  EXPECT_TRUE(window.warningBar()->isVisible());
  EXPECT_TRUE(Find<QRadioButton>(&window, "Appearance_System")->isChecked());

  // The folder has to go before a file of the same name can be made. The temporary stream closes
  // at the end of its statement, so the text is on disk before the mode changes.
  fs::remove(data_ / "settings-appearance.txt");
  std::ofstream(data_ / "settings-appearance.txt") << "Default";
  chmod((data_ / "settings-appearance.txt").c_str(), 0444);  // not replaced, for any user
  Find<QRadioButton>(&window, "Appearance_Dark")->click();
  EXPECT_EQ(window.warningBar()->title(), "未能保存显示模式");
  EXPECT_EQ(window.warningBar()->message(), "拒绝访问。");
  EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 128);  // the look changed anyway
  EXPECT_EQ(ReadText(data_ / "settings-appearance.txt"), "Default");
}

TEST_F(SettingsWindowTest, TheGalleryShowsEverySkinWithARenderedThumbnail) {
  answers_.state = 0x30;
  answers_.activeSkin = "ragdoll";
  MainWindow& window = Open();
  WaitForGallery();
  GalleryPage* gallery = window.gallery();
  EXPECT_EQ(gallery->cards().size(), 20u);
  EXPECT_EQ(Find<QLabel>(&window, "CountText")->text(), "共 20 款皮肤");
  // Featured order leads the built-in view; the active skin is selected and marked.
  const std::vector<SkinTile*>& shown = gallery->grid()->tiles();
  // Guards the three indexed reads below, which would run past the end of a shorter list.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0]->objectName(), "Skin_classic");
  EXPECT_EQ(shown[1]->objectName(), "Skin_chinese-calico");
  EXPECT_EQ(shown[2]->objectName(), "Skin_ragdoll");
  EXPECT_EQ(shown[2]->accessibleName(), shown[2]->card()->name + "，已选中，正在使用");
  EXPECT_EQ(shown[2]->star()->objectName(), "Star_ragdoll");
  // The pet draws the default shape, not ragdoll's own: applying again would change it.
  EXPECT_EQ(Find<QPushButton>(&window, "ApplyButton")->text(), "重新应用");

  // Only the realised tiles are waited for, at least ten of them here; the rest of the twenty need
  // not have a preview yet.
  const std::vector<SkinTile*> realised = gallery->grid()->RealisedTiles();
  ASSERT_GE(realised.size(), 10u);
  EXPECT_TRUE(PumpUntil([&] {
    return std::all_of(realised.begin(), realised.end(), [](SkinTile* tile) { return tile->showsPreview(); });
  }, 60000));
  const QImage& preview = realised[0]->card()->preview;
  EXPECT_EQ(preview.size(), QSize(504, 374));
  // The thumbnail is a drawing (opaque pixels of several colours), not an empty picture.
  int opaque = 0;
  QSet<QRgb> colours;
  // Every fourth pixel in both directions is looked at: 126 columns by 94 rows, 11844 samples.
  // More than 1000 opaque ones is therefore about a twelfth of the picture, which an empty or
  // nearly empty thumbnail does not reach.
  for (int y = 0; y < preview.height(); y += 4)
    for (int x = 0; x < preview.width(); x += 4) {
      const QRgb pixel = preview.pixel(x, y);
      if (qAlpha(pixel) == 255) ++opaque, colours.insert(pixel);
    }
  EXPECT_GT(opaque, 1000);
  EXPECT_GT(colours.size(), 20);
}

TEST_F(SettingsWindowTest, PickingAndApplyingABuiltInSkinSelectsItOnThePet) {
  answers_.state = 0x30;
  MainWindow& window = Open();
  WaitForGallery();
  auto* apply = Find<QPushButton>(&window, "ApplyButton");
  EXPECT_EQ(apply->text(), "已应用");
  SkinTile* ragdoll = Tile("ragdoll");
  ASSERT_NE(ragdoll, nullptr);
  // A single click only selects. The one command counted after apply->click() shows that selecting
  // sent nothing to the pet.
  QTest::mouseClick(ragdoll, Qt::LeftButton);
  EXPECT_EQ(window.gallery()->selection()->id, "ragdoll");
  EXPECT_EQ(Find<QLabel>(&window, "SelectionTitle")->text(), ragdoll->card()->name);
  EXPECT_EQ(apply->text(), "应用皮肤");
  apply->click();
  ASSERT_EQ(Commands().size(), 1u);
  // The skin goes to the pet with the shape its card shows.
  const SkinCard& card = *ragdoll->card();
  // The expected frame is built from the same card the tile shows, so id, base skin and shape must
  // all match what the user saw.
  EXPECT_EQ(Commands()[0], CopyDataFrame(window.windowId(), control_command::kApplySkin,
                                         SkinCommandText(card.id, card.baseId, card.shape).toStdU16String()));
  EXPECT_EQ(window.notice()->text(), "已应用「" + ragdoll->card()->name + "」");
  EXPECT_TRUE(ragdoll->card()->active);
  EXPECT_FALSE(Tile("classic")->card()->active);
  EXPECT_EQ(apply->text(), "已应用");

  // A pet that refuses leaves the active skin and says so.
  answers_.acceptCommands = false;
  QTest::mouseDClick(Tile("bombay"), Qt::LeftButton);
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_EQ(window.warningBar()->title(), "换肤未成功");
  EXPECT_EQ(window.warningBar()->message(), "无法应用皮肤，请检查桌宠连接和原始花色。");
  EXPECT_TRUE(ragdoll->card()->active);
}

TEST_F(SettingsWindowTest, SearchBreedsAndFavorites) {
  answers_.state = 0x30;
  MainWindow& window = Open();
  WaitForGallery();
  GalleryPage* gallery = window.gallery();
  Find<QLineEdit>(&window, "SearchBox")->setText(QStringLiteral("英短"));
  // Without this the loop below would pass on an empty search result.
  ASSERT_FALSE(gallery->grid()->tiles().empty());
  for (SkinTile* tile : gallery->grid()->tiles()) EXPECT_EQ(tile->card()->breed, "british") << tile->objectName().toStdString();
  EXPECT_TRUE(Find<QLabel>(&window, "CountText")->text().startsWith("搜索结果 "));

  Find<QLineEdit>(&window, "SearchBox")->clear();
  auto* breeds = Find<QComboBox>(&window, "BreedMenu");
  // The menu entry is matched by how it begins, so text after the breed's name does not matter.
  // findText gives -1 when nothing matches; asking for more than 0 also rules out the first entry.
  const int siamese = breeds->findText(QStringLiteral("暹罗猫"), Qt::MatchStartsWith);
  ASSERT_GT(siamese, 0);
  breeds->setCurrentIndex(siamese);
  for (SkinTile* tile : gallery->grid()->tiles()) EXPECT_EQ(tile->card()->groupLabel, "暹罗猫");

  SkinTile* bombay = Tile("bombay");
  // Leaves the breed view, where bombay is not listed, so that its star can be clicked.
  gallery->Browse(GalleryView::BuiltIn);
  QTest::mouseClick(bombay->star(), Qt::LeftButton);
  EXPECT_EQ(ReadText(data_ / "favorite-skins.txt"), "bombay\r\n");
  EXPECT_TRUE(bombay->star()->isChecked());
  EXPECT_EQ(bombay->star()->accessibleName(), "取消收藏「" + bombay->card()->name + "」");
  Find<QPushButton>(&window, "ViewFavorites")->click();
  // Shows that the favourites view lists bombay before its star is clicked again; otherwise the
  // empty grid afterwards would prove nothing.
  ASSERT_EQ(gallery->grid()->tiles().size(), 1u);
  // Unfavouriting in the favourites view takes the tile away at once.
  QTest::mouseClick(bombay->star(), Qt::LeftButton);
  EXPECT_TRUE(gallery->grid()->tiles().empty());
  EXPECT_EQ(ReadText(data_ / "favorite-skins.txt"), "");
  EXPECT_TRUE(Find<QPushButton>(&window, "EmptyButton")->isVisible());
  EXPECT_EQ(Find<QLabel>(&window, "EmptyText")->text(), "还没有收藏");
}

TEST_F(SettingsWindowTest, AFavouriteThatCannotBeSavedIsUndoneAndReported) {
  // The file already holds another favourite, so the test can tell that a failed save leaves both
  // the old content and ragdoll's star as they were.
  std::ofstream(data_ / "favorite-skins.txt", std::ios::binary) << "ragdoll\r\n";
  chmod((data_ / "favorite-skins.txt").c_str(), 0444);  // not replaced, for any user
  answers_.state = 0x30;
  MainWindow& window = Open();
  WaitForGallery();
  SkinTile* bombay = Tile("bombay");
  QTest::mouseClick(bombay->star(), Qt::LeftButton);
  EXPECT_EQ(window.warningBar()->title(), "收藏未保存");
  EXPECT_EQ(window.warningBar()->message(), "拒绝访问。");
  // The star and the card behind it are checked separately, since both have to go back to the
  // unsaved state.
  EXPECT_FALSE(bombay->star()->isChecked());
  EXPECT_FALSE(bombay->card()->favorite);
  EXPECT_TRUE(Tile("ragdoll")->star()->isChecked());
  EXPECT_EQ(ReadText(data_ / "favorite-skins.txt"), "ragdoll\r\n");
}

TEST_F(SettingsWindowTest, ABrokenLibraryKeepsTheBuiltInSkinsAndItsFile) {
  // The JSON stops right after the opening bracket of "items", as a file that was only partly
  // written would.
  const std::string broken = R"({"version": 1, "overrides": {}, "items": [)";
  std::ofstream(data_ / "SkinLibrary.json", std::ios::binary) << broken;
  answers_.state = 0x30;
  MainWindow& window = Open();
  WaitForGallery();
  EXPECT_EQ(window.gallery()->cards().size(), 20u);
  EXPECT_EQ(window.warningBar()->title(), "部分皮肤未能读取");
  EXPECT_TRUE(window.warningBar()->message().contains("皮肤库文件不完整或格式无效，已保留原文件。"))
      << window.warningBar()->message().toStdString();
  // The file must stay byte for byte the same: loading may not replace a library it could not read
  // with a fresh one.
  EXPECT_EQ(ReadText(data_ / "SkinLibrary.json"), broken);
}

TEST_F(SettingsWindowTest, KeyboardMovesBetweenTilesAndEnterApplies) {
  answers_.state = 0x30;
  MainWindow& window = Open();
  WaitForGallery();
  const std::vector<SkinTile*> tiles = window.gallery()->grid()->tiles();
  ASSERT_GE(tiles.size(), 12u);
  tiles[0]->setFocus();
  // Each step gives a key and the index of the tile that must then have the focus. Down goes from
  // 1 to 6 and Up from 5 to 0, so a row has five tiles at this window width. Left on the first
  // tile stays there.
  const struct {
    int key;
    std::size_t focused;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 6}, {Qt::Key_Left, 5}, {Qt::Key_Up, 0},
               {Qt::Key_Left, 0},  {Qt::Key_End, tiles.size() - 1}, {Qt::Key_Home, 0}, {Qt::Key_Right, 1}};
  for (const auto& step : steps) {
    // The key goes to whichever widget has the focus, so each step continues from where the one
    // before ended and their order matters. The last one leaves the focus on tile 1, which the
    // lines below build on.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(step.key));
    EXPECT_EQ(QApplication::focusWidget(), tiles[step.focused]) << step.key;
  }
  // Tab reaches the tile's star, which shows itself while it has the focus.
  QTest::keyClick(tiles[1], Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), tiles[1]->star());
  EXPECT_TRUE(tiles[1]->star()->shown());
  QTest::keyClick(tiles[1]->star(), Qt::Key_Backtab);
  EXPECT_FALSE(tiles[1]->star()->shown());
  QTest::keyClick(tiles[1], Qt::Key_Return);
  // Exactly one command also shows that moving the focus with the keys above applied no skin.
  ASSERT_EQ(Commands().size(), 1u);
  const SkinCard& card = *tiles[1]->card();
  EXPECT_EQ(Commands()[0], CopyDataFrame(window.windowId(), control_command::kApplySkin,
                                         SkinCommandText(card.id, card.baseId, card.shape).toStdU16String()));
}

}  // namespace
