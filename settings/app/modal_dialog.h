#pragma once
// A question to the user: a title, content, a primary button (the default), an optional second
// choice and a close button. Only one is shown at a time (DialogGate).
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

enum class DialogResult { NoAnswer, Primary, Secondary, Close };

class ModalDialog : public QDialog {
  Q_OBJECT

 public:
  // An empty primary text leaves the dialog with its close button only.
  ModalDialog(QWidget* window, const QString& title, const QString& primaryText,
              const QString& closeText = QStringLiteral("取消"));

  void SetText(const QString& text);
  void SetContent(QWidget* content);
  void AddSecondary(const QString& text);
  // The close button becomes the default instead of the primary one.
  void MakeCloseDefault();
  // The primary button ends the dialog only when `check` says so; otherwise it stays open.
  void CheckPrimary(std::function<bool()> check) { check_ = std::move(check); }

  DialogResult choice() const { return choice_; }
  QPushButton* primaryButton() const { return primary_; }

 private:
  QVBoxLayout* body_;
  QPushButton* primary_ = nullptr;
  QPushButton* close_;
  QLayout* buttons_;
  DialogResult choice_ = DialogResult::Close;
  std::function<bool()> check_;
};

// Shows one dialog at a time over the window.
class DialogGate {
 public:
  // Shows the dialog and waits for its answer; NoAnswer at once when a dialog is already open or
  // the window is closing.
  DialogResult Ask(ModalDialog& dialog, bool windowClosing);
  bool open() const { return open_ != nullptr; }
  // Ends an open dialog as if closed (the window is going away).
  void Cancel();

 private:
  ModalDialog* open_ = nullptr;
};
