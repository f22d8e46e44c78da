#pragma once
// Widgets inside the test process: one QApplication made before any test runs, so tests that only
// need a GUI application reuse it, and the tail recording a pet loads at start; event pumping with a deadline; a modal box answered from a
// timer; a skin file in a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pet/app/reference_resources.h"
#include "platform/rasteriser_threads.h"

inline QApplication& WidgetApplication() {
  static int argc = 1;
  static char name[] = "skin-dialog-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) {
    // As the pet does, while the process has one thread: pet windows may draw small frames on the
    // screen without rasteriser threads.
    SetUpSoftwareRasteriserThreads(true);
    app = new QApplication(argc, argv);
  }
  return *app;
}

class WidgetApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    WidgetApplication();
    UseBuiltInTailRecording();
  }
};

inline ::testing::Environment* const kWidgetApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Processes events until `done` holds; false after the timeout.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The next modal message box gets `button` pressed; its text is kept in `text`.
inline void AnswerNextMessageBox(QMessageBox::StandardButton button, QString& text) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, button, &text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    text = box->text();
    box->button(button)->click();
    timer->deleteLater();
  });
  timer->start(20);
}

inline void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A valid skin file with its own colours.
inline std::string SkinXml(const std::string& id, const std::string& name, const std::string& extra = {}) {
  return "<skin version=\"1\" id=\"" + id + "\" name=\"" + name + "\" description=\"" + name +
         " 的描述\" fur=\"#8a6f5a\" cheek=\"#f0e0d0\" eyes=\"#40a060\" nose=\"#d08080\" " + extra + "/>";
}
