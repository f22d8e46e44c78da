// Pictures of the skin flows on an X display (Xvfb is fine), in light and dark at 100 % and 150 %:
//   purrkey-flow-dialog-shots OUTDIR
// writes for each look OUTDIR/flows-<appearance>-<scale>x.png (the gallery with a personal skin
// selected) and beside it -menu (the more-actions menu), -rename (the name dialog after a refused
// name), -delete, -reset, -unsaved (the action bar with unsaved values), -save and -leave. It uses
// the pet program beside it for the previews and a private library, and talks to no pet.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "pet/skins/shape_presets.h"
#include "settings/app/main_window.h"
#include "settings/app/theme.h"
#include "settings/editor/shape_editor_page.h"
#include "settings/gallery/gallery_page.h"
#include "settings/library/skin_collection.h"
#include "tools/settings-bench-support/bench_support.h"

namespace {

namespace fs = std::filesystem;

QString Beside(const QString& output, const char* name) {
  QString base = output;
  base.chop(4);  // ".png"
  return base + u'-' + QString::fromLatin1(name) + QStringLiteral(".png");
}

// Once the next dialog is up: `prepare` it, take its picture and press `button`.
void GrabNextDialog(const QString& path, const char* button, std::function<void(QWidget*)> prepare = {}) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [=] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    poll->stop();
    poll->deleteLater();
    if (prepare) prepare(dialog);
    QTimer::singleShot(300, dialog, [=] {
      dialog->grab().save(path);
      if (auto* pressed = dialog->findChild<QPushButton*>(QString::fromLatin1(button))) pressed->click();
    });
  });
  poll->start(50);
}

SkinCardPtr CardWithId(GalleryPage* gallery, const QString& id) {
  for (const SkinCardPtr& card : gallery->cards())
    if (card->id == id) return card;
  return nullptr;
}

void Settle(int ms) {
  const double end = MonotonicMs() + ms;
  while (MonotonicMs() < end) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

int Shot(const QString& output, const QString& appearance) {
  const fs::path data = PrivateDataFolder("purrkey-flow-dialog-shots");
  QString personal;
  {
    SkinCollection library(data);
    Shape big = DefaultShape();
    big[0] = 1200;
    personal = library.Add(QStringLiteral("大头猫"), QStringLiteral("classic"), big, {});
    library.SetShape(QStringLiteral("chinese-calico"), big);
    library.Save();
  }
  MainWindow window(SettingsCommandLine{{}, appearance, data});
  QObject::connect(&window, &MainWindow::FirstLoadDone, [&] { window.ShowPage(Tab::Gallery); });
  window.show();
  QTimer::singleShot(150000, [] { QApplication::exit(1); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    GalleryPage* gallery = window.gallery();
    if (!gallery->loadedOnce() || gallery->reloading()) return;
    poll.stop();
    window.activateWindow();
    gallery->Pick(CardWithId(gallery, personal));
    Settle(1500);
    window.grab().save(output);

    auto* more = window.findChild<QPushButton*>(QStringLiteral("MoreActionsButton"));
    QMenu* menu = more->menu();
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    Settle(300);
    menu->grab().save(Beside(output, "menu"));
    menu->hide();

    GrabNextDialog(Beside(output, "rename"), "CloseButton", [](QWidget* dialog) {
      dialog->findChild<QLineEdit*>(QStringLiteral("SkinTitle"))->setText(QStringLiteral("经典灰猫"));
      dialog->findChild<QPushButton*>(QStringLiteral("PrimaryButton"))->click();  // refused: the reason shows
    });
    menu->findChild<QAction*>(QStringLiteral("RenameItem"))->trigger();
    GrabNextDialog(Beside(output, "delete"), "CloseButton");
    menu->findChild<QAction*>(QStringLiteral("RemoveItem"))->trigger();
    gallery->Pick(CardWithId(gallery, QStringLiteral("chinese-calico")));
    GrabNextDialog(Beside(output, "reset"), "CloseButton");
    menu->findChild<QAction*>(QStringLiteral("RemoveItem"))->trigger();

    window.ShowPage(Tab::ShapeEditor);
    window.findChild<QSlider*>(QStringLiteral("HEAD_SIZE"))->setValue(1100);
    window.ShowPage(Tab::Gallery);
    Settle(500);
    window.grab().save(Beside(output, "unsaved"));
    GrabNextDialog(Beside(output, "save"), "CloseButton");
    emit gallery->ApplyRequested();
    GrabNextDialog(Beside(output, "leave"), "CloseButton");
    window.close();  // kept open by "继续编辑"
    // exit rather than quit: quitting closes the window, which would ask again.
    QApplication::exit(0);
  });
  poll.start(50);
  const int result = QApplication::exec();
  fs::remove_all(data);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral("0.0.0"));
  SetApplicationFont();
  const QStringList arguments = QApplication::arguments();
  if (arguments.value(1) == u"shot" && arguments.size() > 3) return Shot(arguments[2], arguments[3]);
  if (arguments.size() == 2) return ShotSeries(arguments[1], QStringLiteral("flows"), {"1", "1.5"});
  std::fprintf(stderr, "usage: purrkey-flow-dialog-shots OUTDIR\n");
  return 2;
}
