// The preferences page of a settings window in this process, linked to a stand-in pet socket: the
// pet's switches show its state word and send each click as a command, a refused command is undone,
// the resize button, and the login switch following its entry file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "platform/autostart_entry.h"
#include "platform/control_client.h"
#include "platform/instance.h"
#include "settings/app/main_window.h"
#include "settings/app/warning_bar.h"
#include "settings/preferences/preferences_fit.h"
#include "settings/preview/skin_catalog.h"
#include "tests/settings/app/settings_window_fixture.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/fake_pet_answers.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class PreferencesWindowTest : public SettingsWindowFixture {
 protected:
  PreferencesWindowTest() : SettingsWindowFixture("purrkey-preferences-window") {}

  MainWindow& Open(bool withPet = true) { return OpenWindow(withPet); }
  // On the box itself: the switch spans the card, its label does not.
  static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  QCheckBox* Switch(const char* name) { return Find<QCheckBox>(window_.get(), QString::fromLatin1(name)); }
};

TEST_F(PreferencesWindowTest, SwitchesShowThePetAndSendEachClick) {
  answers_.state = 0x2D;  // on top, low load, key ink; not following the keyboard
  MainWindow& window = Open();
  ASSERT_EQ(window.currentTab(), Tab::Preferences);
  QCheckBox* top = Switch("Option2");
  QCheckBox* keyInk = Switch("Option11");
  QCheckBox* follow = Switch("Option15");
  ASSERT_TRUE(top && Switch("Option4") && keyInk && follow);
  EXPECT_EQ(top->accessibleName(), "始终置顶");
  EXPECT_TRUE(top->isChecked() && top->isEnabled());
  EXPECT_TRUE(Switch("Option4")->isChecked());
  EXPECT_TRUE(keyInk->isChecked());
  EXPECT_FALSE(keyInk->isEnabled());
  EXPECT_FALSE(follow->isChecked());
  EXPECT_TRUE(Commands().empty()) << "showing the pet's state sent something back";

  Click(top);
  Click(follow);
  // Following the keyboard makes key ink switchable at once, without asking the pet again.
  EXPECT_TRUE(keyInk->isEnabled());
  Click(keyInk);
  const std::vector<ControlFrame> sent = Commands();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], CopyDataFrame(window.windowId(), control_command::kOptionTopmost, u"0"));
  EXPECT_EQ(sent[1], CopyDataFrame(window.windowId(), control_command::kOptionFollowKeyboard, u"1"));
  EXPECT_EQ(sent[2], CopyDataFrame(window.windowId(), control_command::kOptionKeyInk, u"0"));
  Click(follow);
  EXPECT_FALSE(keyInk->isEnabled());

  // The pet's tray menu changed something: the next activation shows it.
  answers_.state = 0xA0;
  window.clearFocus();
  QEvent activation(QEvent::ActivationChange);
  QCoreApplication::sendEvent(&window, &activation);
  EXPECT_FALSE(top->isChecked());
  EXPECT_TRUE(follow->isChecked());
  EXPECT_TRUE(keyInk->isEnabled());
  EXPECT_EQ(Commands().size(), 4u);
}

TEST_F(PreferencesWindowTest, ARefusedChangeWarnsAndShowsThePetsRealState) {
  answers_.state = 0x21;
  MainWindow& window = Open();
  answers_.acceptCommands = false;
  QCheckBox* top = Switch("Option2");
  Click(top);
  EXPECT_EQ(window.warningBar()->title(), "设置未应用");
  EXPECT_EQ(window.warningBar()->message(), "请检查桌宠是否仍在运行。");
  EXPECT_TRUE(top->isChecked());
  EXPECT_EQ(Commands().size(), 1u) << "putting the switch back was sent as a change";

  QTest::mouseClick(Find<QPushButton>(&window, "ResizeButton"), Qt::LeftButton);
  EXPECT_EQ(window.warningBar()->title(), "无法调整大小");
  EXPECT_EQ(window.warningBar()->message(), "请先显示桌宠，再试一次。");
  EXPECT_FALSE(window.isMinimized());
  ASSERT_EQ(Commands().size(), 2u);
  EXPECT_EQ(Commands()[1], CopyDataFrame(window.windowId(), control_command::kOpenResizeEditor, u"1"));
}

TEST_F(PreferencesWindowTest, WithoutAPetNoSwitchCanBeUsed) {
  Open(false);
  for (const char* name : {"Option2", "Option4", "Option11", "Option15"}) {
    ASSERT_TRUE(Switch(name)) << name;
    EXPECT_FALSE(Switch(name)->isEnabled()) << name;
    EXPECT_FALSE(Switch(name)->isChecked()) << name;
  }
}

TEST_F(PreferencesWindowTest, TheLoginSwitchWritesTheEntryAndShowsItsRealState) {
  const fs::path config = data_ / "config";
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = previous ? previous : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  {
    MainWindow& window = Open();
    QCheckBox* login = Switch("AutostartOption");
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isChecked());
    Click(login);
    EXPECT_TRUE(AutostartEnabled());
    EXPECT_TRUE(login->isChecked());
    std::ifstream entry(AutostartEntryPath());
    const std::string text((std::istreambuf_iterator<char>(entry)), {});
    EXPECT_NE(text.find(DesktopExecArgument(SkinCatalog::DefaultPetProgram().toStdString())->c_str()), std::string::npos) << text;

    // Removed behind the window's back: the page shows it the next time it is shown.
    fs::remove(AutostartEntryPath());
    window.ShowPage(Tab::Gallery);
    window.ShowPage(Tab::Preferences);
    EXPECT_FALSE(login->isChecked());
    EXPECT_TRUE(Commands().empty());
  }
  if (previous)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(PreferencesWindowTest, ThePageTightensOnAShortWindow) {
  MainWindow& window = Open();
  auto* host = Find<QScrollArea>(&window, QStringLiteral("ScrollHost"));
  auto* panel = Find<QWidget>(&window, QStringLiteral("PreferencesPanel"));
  ASSERT_TRUE(host && panel);
  const QList<QWidget*> rows = panel->findChildren<QWidget*>(QStringLiteral("SettingRow"));
  ASSERT_EQ(rows.size(), 6);  // four pet switches, start at login, the resize button
  std::vector<int> spacings;
  for (const int height : {window.minimumHeight(), 1000}) {
    window.resize(window.width(), height);
    ASSERT_TRUE(PumpUntil([&] { return window.height() == height && host->height() < height; }));
    const std::optional<PreferencesFit> fit = PreferencesFitFor(host->height());
    ASSERT_TRUE(fit);
    EXPECT_EQ(panel->layout()->spacing(), fit->spacing) << height;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i]->minimumHeight(), fit->rowHeight) << height << " row " << i;
    EXPECT_EQ(rows[5]->minimumHeight(), fit->tallRowHeight) << height;
    spacings.push_back(fit->spacing);
  }
  EXPECT_LT(spacings[0], spacings[1]);
  EXPECT_EQ(spacings[1], 21);
}

}  // namespace
