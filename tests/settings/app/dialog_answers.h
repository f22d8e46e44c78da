#pragma once
// Answering the settings window's dialogs from a test, and the commands the stand-in pet received.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/control_frame.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/unit/fake_pet_socket.h"

// Answers the next dialog the window shows: types `name` into its name box (when given) and
// presses the button `button` ("PrimaryButton", "SecondaryButton", "CloseButton"). The dialog's
// title goes to `title`; `then` runs after the press.
inline void AnswerNextDialog(const QString& button, const QString& name = {}, QString* title = nullptr,
                      std::function<void()> then = {}) {
  QTimer::singleShot(0, [=] {
    QWidget* dialog = nullptr;
    PumpUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }, 10000);
    if (dialog == nullptr) return;
    if (title) *title = dialog->windowTitle();
    if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("SkinTitle")); box && !name.isNull()) box->setText(name);
    if (then) then();
    if (auto* pressed = dialog->findChild<QPushButton*>(button)) pressed->click();
  });
}

inline std::vector<ControlFrame> Commands(FakePetSocket& pet) {
  std::vector<ControlFrame> commands;
  for (const ControlFrame& frame : pet.requests())
    if (frame.message == control_message::kCopyData) commands.push_back(frame);
  return commands;
}

inline QString CommandText(const ControlFrame& frame) {
  QString text;
  for (std::size_t i = 0; i + 1 < frame.bytes.size(); i += 2) text += QChar(frame.bytes[i] | (frame.bytes[i + 1] << 8));
  return text.chopped(1);  // the closing NUL
}
