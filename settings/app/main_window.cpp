/*
 * Runs the settings window from construction to close. The constructor builds the pages, restores
 * the appearance and attaches to the pet; the first show then queues FirstLoad, which asks the pet
 * for its state, picks the page and loads the gallery. Until loaded_ is set, and again once
 * closing_ is set, requests from the pet and the user's appearance choices are ignored. Callbacks
 * that may end in closing are mostly put through the event loop, because closeEvent destroys the
 * objects that make them.
 */
#include "settings/app/main_window.h"

#include <unistd.h>

#include <chrono>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/instance.h"
#include "platform/process_exit_watch.h"
#include "platform/session_signals.h"
#include "platform/window_theme_variant.h"
#include "settings/app/about_dialog.h"
#include "settings/app/notice.h"
#include "settings/app/preferences_page.h"
#include "settings/app/text_page.h"
#include "settings/app/warning_bar.h"
#include "settings/app/window_geometry.h"
#include "settings/library/settings_error.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/editor/shape_preview_loop.h"
#include "settings/flows/skin_flows.h"
#include "settings/gallery/gallery_page.h"
#include "settings/link/pet_window_listener.h"
#include "settings/preferences/height_follower.h"
#include "settings/preferences/pet_switches.h"

namespace {

// Pages of the stack: the scrolling host holds the preferences and tips panels.
constexpr int kScrollHostPage = 0;
constexpr int kGalleryPage = 1;
constexpr int kEditorPage = 2;
// The first load asks a pet that did not answer again, for up to about ten seconds.
constexpr int kFirstLoadAttempts = 8;
// Eight attempts have seven pauses between them, 1750 ms in all; the time spent in the queries
// comes on top.
constexpr std::chrono::milliseconds kFirstLoadRetry{250};

// Called from the constructor's initializer list, where an escaping exception would keep the
// window from being built at all; an empty path stands for no folder.
std::filesystem::path SocketFolder() {
  try {
    return RuntimeDirectory();
  } catch (const HResultError&) {
    return {};
  }
}

}  // namespace

MainWindow::MainWindow(const SettingsCommandLine& commandLine, QWidget* parent)
    : QWidget(parent),
      dataFolder_(commandLine.dataFolder),
      pet_(commandLine.petWindow, SocketFolder()),
      appearance_(new AppearanceController(this)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Purrkey 设置"));
  setWindowIcon(QIcon(QStringLiteral(":/settings/101.png")));
  // Must come first: RestoreAppearance already uses the warning bar and the preferences page.
  BuildLayout();
  RestoreAppearance(commandLine.appearance);
  // Connected after the restore, so the starting theme does not reach TitleTheme through this
  // signal; showEvent calls it instead.
  connect(appearance_, &AppearanceController::DarkChanged, this, [this] { TitleTheme(); });
  connect(preferences_, &PreferencesPage::AppearanceChosen, this, &MainWindow::AppearanceChanged);
  connect(preferences_, &PreferencesPage::AboutClicked, this, &MainWindow::ShowAbout);
  connect(rail_, &PageRail::TabChosen, this, &MainWindow::ShowPage);
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, [this] {
    if (!dialogs_.open() && !closing_) close();
  });

  // Asking for the id makes Qt create the native window now, before it is shown.
  winId();
  // Sets petProcess_, without which ListenToPet does nothing.
  WatchPet();
  ListenToPet();
  PlaceOnScreen();
  // May close directly, unlike the pet's callbacks, since closeEvent leaves termination_ alive.
  termination_ = std::make_unique<TerminationSignals>([this] {
    closeWithoutAsking_ = true;
    close();
  });
  ShowPage(Tab::Preferences);
}

// Defined here, where the types the header only declares are complete, as the unique_ptr members
// need for deletion.
MainWindow::~MainWindow() = default;

// Order matters: the editor takes the gallery by reference, and the flows take both. Widgets made
// without a parent get one when they are put into a layout or container.
void MainWindow::BuildLayout() {
  rail_ = new PageRail;
  pageTitle_ = new QLabel;
  pageTitle_->setObjectName(QStringLiteral("PageTitle"));
  warning_ = new WarningBar;

  preferences_ = new PreferencesPage;
  petSwitches_ = new PetSwitches(*this);
  preferences_->petOptions()->addWidget(petSwitches_);
  tips_ = MakeTipsPage();
  auto* scrollContent = new QWidget;
  auto* scrollLayout = new QVBoxLayout(scrollContent);
  scrollLayout->setContentsMargins(0, 0, 8, 0);
  scrollLayout->addWidget(preferences_);
  scrollLayout->addWidget(tips_);
  scrollHost_ = new QScrollArea;
  scrollHost_->setObjectName(QStringLiteral("ScrollHost"));
  scrollHost_->setWidgetResizable(true);
  scrollHost_->setFrameShape(QFrame::NoFrame);
  scrollHost_->setWidget(scrollContent);
  FollowHeight(scrollHost_, [this](int height) {
    if (const std::optional<PreferencesFit> fit = PreferencesFitFor(height)) {
      preferences_->Fit(*fit);
      petSwitches_->Fit(*fit);
    }
  });

  gallery_ = new GalleryPage(*this);
  editor_ = new ShapeEditorPage(*this, *gallery_);
  connect(editor_, &ShapeEditorPage::BackRequested, this, [this] { ShowPage(Tab::Gallery); });
  flows_ = std::make_unique<SkinFlows>(*this, *gallery_, *editor_);
  connect(editor_, &ShapeEditorPage::SaveRequested, this, [this] { flows_->SaveSkin(false); });
  connect(editor_, &ShapeEditorPage::ShapeChanged, gallery_, &GalleryPage::RefreshActions);
  connect(gallery_, &GalleryPage::ApplyRequested, this, [this] { flows_->Apply(); });
  connect(gallery_, &GalleryPage::RenameRequested, this, [this] { flows_->SaveSkin(true); });
  connect(gallery_, &GalleryPage::RemoveRequested, this, [this] { flows_->Remove(); });
  // The gallery exists before the editor and the flows, so it gets its questions about them as
  // callbacks afterwards.
  gallery_->SetEditorLink({[this] { return editor_->edit().dirty(); }, [this] { return editor_->preview().attached(); },
                           [this] { return flows_->ConfirmLeave(); }});

  stack_ = new QStackedWidget;
  // Pages go in by ascending index, so each lands on the constant that ShowPage later selects.
  stack_->insertWidget(kScrollHostPage, scrollHost_);
  stack_->insertWidget(kGalleryPage, gallery_);
  stack_->insertWidget(kEditorPage, editor_);

  auto* pageArea = new QWidget;
  pageArea->setObjectName(QStringLiteral("PageArea"));
  auto* page = new QVBoxLayout(pageArea);
  page->setContentsMargins(32, 24, 24, 16);
  page->setSpacing(16);
  page->addWidget(pageTitle_);
  page->addWidget(warning_);
  page->addWidget(stack_, 1);

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addWidget(rail_);
  root->addWidget(pageArea, 1);

  notice_ = new Notice(this, pageArea);
}

// If the stored choice cannot be read, System is used and the message is kept so that FirstLoad
// can show it again.
void MainWindow::RestoreAppearance(const QString& commandLineAppearance) {
  Appearance appearance = Appearance::System;
  try {
    appearance = RestoredAppearance(commandLineAppearance, dataFolder_);
  } catch (const SettingsError& error) {
    startupWarning_ = {QStringLiteral("未能加载显示模式"), error.message()};
    Warn(startupWarning_->first, startupWarning_->second);
  }
  appearance_->Request(appearance);
  preferences_->ShowAppearance(appearance);
}

void MainWindow::AppearanceChanged(Appearance appearance) {
  if (!loaded_ || closing_) return;
  try {
    appearance_->Change(appearance, dataFolder_);
  } catch (const SettingsError& error) {
    Warn(QStringLiteral("未能保存显示模式"), error.message());
  }
}

void MainWindow::TitleTheme() { SetWindowThemeVariant(windowId(), appearance_->dark()); }

// InitialWindowGeometry works in device pixels while Qt places windows in logical ones, so the
// work area is scaled up and the result scaled down. At scale 1.5 a work area 1280 wide is passed
// as 1920, and a returned width of 1000 becomes 666, as the casts truncate.
void MainWindow::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::screenAt(geometry().center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const double scale = screen->devicePixelRatio();
  const QRect work = screen->availableGeometry();
  const QRect workPixels(QPoint(qRound(work.left() * scale), qRound(work.top() * scale)),
                         QSize(qRound(work.width() * scale), qRound(work.height() * scale)));
  const WindowGeometry geometry = InitialWindowGeometry(scale, workPixels);
  const QRect& f = geometry.frame;
  setMinimumSize(QSize(static_cast<int>(geometry.minimum.width() / scale), static_cast<int>(geometry.minimum.height() / scale)));
  setGeometry(QRect(QPoint(static_cast<int>(f.left() / scale), static_cast<int>(f.top() / scale)),
                    QSize(static_cast<int>(f.width() / scale), static_cast<int>(f.height() / scale))));
}

void MainWindow::WatchPet() {
  petProcess_ = pet_.OwnerProcessId();
  if (!petProcess_) return;
  petExit_ = std::make_unique<ProcessExitWatch>(*petProcess_, [this] {
    // The flag is set at once but the close waits for the event loop: closeEvent resets petExit_,
    // which would destroy the watch while its own callback is still running.
    closeWithoutAsking_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
  });
}

void MainWindow::ListenToPet() {
  if (!petProcess_) return;
  try {
    // Both handlers only queue their work, because closing resets listener_ and must not happen
    // inside one of its calls.
    listener_ = std::make_unique<PetWindowListener>(
        RuntimeDirectory(), *petProcess_,
        PetWindowListener::Handlers{
            [this](std::uint64_t page) { QTimer::singleShot(0, this, [this, page] { PetAskedForPage(page); }); },
            [this] { QTimer::singleShot(0, this, [this] { PetAskedToClose(); }); }});
  } catch (const HResultError& error) {
    Warn(QStringLiteral("无法接收桌宠的请求"), SystemErrorMessage(error.code()));
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  TitleTheme();
  // Queued so that showing finishes first. Several shows before the load may queue it more than
  // once; loaded_ stops the later ones.
  if (!loaded_) QTimer::singleShot(0, this, &MainWindow::FirstLoad);
}

void MainWindow::FirstLoad() {
  if (loaded_ || closing_) return;
  const std::uint32_t state = pet_.State();
  // A pet that answers always says it runs: without that bit the query went unanswered (a pet busy
  // compiling on a loaded machine), and the page it asked for and its switches are not known yet.
  if (petProcess_ && (state & pet_state_bit::kRunning) == 0 && ++unansweredFirstLoads_ < kFirstLoadAttempts) {
    QTimer::singleShot(kFirstLoadRetry, this, &MainWindow::FirstLoad);
    return;
  }
  // From here on appearance choices, activation and page requests take effect.
  loaded_ = true;
  gallery_->SetActiveSkin(pet_.ActiveSkin(false));
  petSwitches_->Sync();
  TitleTheme();
  // The editor wins when both request bits are set, and no bit means the preferences.
  if ((state & pet_state_bit::kShapeEditorRequested) != 0)
    ShowPage(Tab::ShapeEditor);
  else if ((state & pet_state_bit::kGalleryRequested) != 0)
    ShowPage(Tab::Gallery);
  else
    ShowPage(Tab::Preferences);
  gallery_->Reload();
  // The reload starts by closing the warning bar; what went wrong while the window was being
  // built must still be seen.
  if (startupWarning_) Warn(startupWarning_->first, startupWarning_->second);
  emit FirstLoadDone();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event comes on losing activation too; only gaining it rereads the pet's switches and skin,
  // which may have changed while another window was in use.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activated();
}

void MainWindow::Activated() {
  if (!loaded_ || closing_) return;
  petSwitches_->Sync();
  gallery_->SetActiveSkin(pet_.ActiveSkin(false));
}

void MainWindow::ShowPage(Tab tab) {
  tab_ = tab;
  pageTitle_->setText(rail_->TitleOf(tab));
  setWindowTitle(rail_->TitleOf(tab) + QStringLiteral(" - Purrkey 设置"));
  rail_->MarkCurrent(tab);
  const bool scrolling = tab == Tab::Preferences || tab == Tab::Tips;
  preferences_->setVisible(tab == Tab::Preferences);
  tips_->setVisible(tab == Tab::Tips);
  // Preferences and tips share one stack page, so their visibility set above decides which of them
  // is seen.
  stack_->setCurrentIndex(scrolling ? kScrollHostPage : tab == Tab::Gallery ? kGalleryPage : kEditorPage);
  if (scrolling) {
    // The shared scroll bars would otherwise open one panel at the position the other was left in.
    scrollHost_->verticalScrollBar()->setValue(0);
    scrollHost_->horizontalScrollBar()->setValue(0);
  }
  if (tab == Tab::Gallery) gallery_->Shown();
}

// A request that comes too early, during closing or under an open dialog is dropped, not kept for
// later. An unknown page number leads to the preferences.
void MainWindow::PetAskedForPage(std::uint64_t page) {
  if (!loaded_ || closing_ || dialogs_.open()) return;
  ShowPage(page == settings_page::kShapeEditor ? Tab::ShapeEditor
           : page == settings_page::kGallery   ? Tab::Gallery
                                               : Tab::Preferences);
  // Raising alone does not bring back a minimized window.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

// Cancel only rejects the dialog; the gate is freed once its exec has returned. A close made
// before that is put off by closeEvent and repeated.
void MainWindow::PetAskedToClose() {
  closeWithoutAsking_ = true;
  dialogs_.Cancel();
  close();
}

void MainWindow::ShowAbout() {
  if (dialogs_.open() || closing_) return;
  // Can live on the stack, as Ask returns only when the dialog is over.
  AboutDialog about(this);
  Ask(about);
}

void MainWindow::Warn(const QString& title, const QString& message) { warning_->Warn(title, message); }

void MainWindow::DismissWarning() { warning_->Dismiss(); }

void MainWindow::Confirm(const QString& text) { notice_->Confirm(text); }

// Passing closing_ makes the gate answer NoAnswer at once during shutdown, so no dialog opens over
// a window that is going away.
DialogResult MainWindow::Ask(ModalDialog& dialog) { return dialogs_.Ask(dialog, closing_); }

std::uint64_t MainWindow::windowId() { return static_cast<std::uint64_t>(winId()); }

// Ends in one of three ways: put off until an open dialog has unwound, put off until the user has
// answered about unsaved shapes, or carried out. The first two ignore the event and rely on a
// later close().
void MainWindow::closeEvent(QCloseEvent* event) {
  if (dialogs_.open()) {
    // The dialog ends first; its caller sees the window closing and stops.
    dialogs_.Cancel();
    // A queued close lets the dialog's nested event loop return to its caller first.
    QTimer::singleShot(0, this, [this] { close(); });
    event->ignore();
    return;
  }
  // Unsaved shape values are asked about first, unless the pet is gone (nothing could be saved) or
  // the session ends the program.
  if (editor_->edit().dirty() && !closeWithoutAsking_) {
    event->ignore();
    // The question runs while the window stays open, and another close may complete meanwhile,
    // hence the second look at closing_. The repeated close passes the test above only if the edit
    // is no longer dirty by then.
    if (flows_->ConfirmLeave() && !closing_) QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  // Set before anything is torn down, so that page requests already queued find it and return. The
  // pet's callbacks are cut off next, and the pages are disposed of last.
  closing_ = true;
  notice_->Stop();
  listener_.reset();
  petExit_.reset();
  editor_->Dispose();
  gallery_->Dispose();
  QWidget::closeEvent(event);
}
