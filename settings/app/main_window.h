#pragma once
// The settings program's one window: the navigation rail, the page title, the warning bar, the
// pages and the notice. It owns the link to the pet, closes itself when the pet ends or asks it
// to, and follows the pet's requests to show a page.
#include <QWidget>
#include <memory>
#include <optional>

#include "settings/app/appearance_controller.h"
#include "settings/app/command_line.h"
#include "settings/app/modal_dialog.h"
#include "settings/app/page_rail.h"
#include "settings/app/window_context.h"
#include "settings/link/pet_connection.h"

class GalleryPage;
class Notice;
class PetSwitches;
class PetWindowListener;
class PreferencesPage;
class ProcessExitWatch;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ShapeEditorPage;
class SkinFlows;
class TerminationSignals;
class WarningBar;

class MainWindow : public QWidget, public WindowContext {
  Q_OBJECT

 public:
  explicit MainWindow(const SettingsCommandLine& commandLine, QWidget* parent = nullptr);
  ~MainWindow() override;

  void ShowPage(Tab tab);
  Tab currentTab() const { return tab_; }
  void ShowAbout();

  // WindowContext
  void Warn(const QString& title, const QString& message) override;
  void DismissWarning() override;
  void Confirm(const QString& text) override;
  DialogResult Ask(ModalDialog& dialog) override;
  QWidget* window() override { return this; }
  std::uint64_t windowId() override;
  bool loaded() const override { return loaded_; }
  bool closing() const override { return closing_; }
  bool dialogOpen() const override { return dialogs_.open(); }
  const PetConnection& pet() const override { return pet_; }
  bool petKnown() const override { return petProcess_.has_value(); }
  const std::filesystem::path& dataFolder() const override { return dataFolder_; }

  GalleryPage* gallery() const { return gallery_; }
  ShapeEditorPage* editor() const { return editor_; }
  const WarningBar* warningBar() const { return warning_; }
  const Notice* notice() const { return notice_; }

 signals:
  // The first load has chosen the page and started loading the skin list.
  void FirstLoadDone();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  void RestoreAppearance(const QString& commandLineAppearance);
  void AppearanceChanged(Appearance appearance);
  void TitleTheme();
  void PlaceOnScreen();
  void WatchPet();
  void ListenToPet();
  void FirstLoad();
  void Activated();
  void PetAskedForPage(std::uint64_t page);
  void PetAskedToClose();

  std::filesystem::path dataFolder_;
  PetConnection pet_;
  std::optional<pid_t> petProcess_;
  std::optional<std::pair<QString, QString>> startupWarning_;  // title and message
  bool loaded_ = false;
  int unansweredFirstLoads_ = 0;  // state queries of the first load the pet left unanswered
  bool closing_ = false;
  bool closeWithoutAsking_ = false;  // the pet has gone or asked, or the session ends the program
  Tab tab_ = Tab::Preferences;
  DialogGate dialogs_;

  AppearanceController* appearance_;
  PageRail* rail_ = nullptr;
  QLabel* pageTitle_ = nullptr;
  WarningBar* warning_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QScrollArea* scrollHost_ = nullptr;
  PreferencesPage* preferences_ = nullptr;
  PetSwitches* petSwitches_ = nullptr;
  QWidget* tips_ = nullptr;
  GalleryPage* gallery_ = nullptr;
  ShapeEditorPage* editor_ = nullptr;
  Notice* notice_ = nullptr;

  std::unique_ptr<SkinFlows> flows_;
  std::unique_ptr<ProcessExitWatch> petExit_;
  std::unique_ptr<PetWindowListener> listener_;
  std::unique_ptr<TerminationSignals> termination_;
};
