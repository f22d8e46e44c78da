#pragma once
// The bar at the top of the page that tells the user what went wrong: a short title, the detail,
// and a close button. It stays until the user closes it or a later success closes it.
#include <QFrame>

class QLabel;

class WarningBar : public QFrame {
  Q_OBJECT

 public:
  explicit WarningBar(QWidget* parent = nullptr);

  void Warn(const QString& title, const QString& message);
  void Dismiss();

  QString title() const;
  QString message() const;

 private:
  QLabel* title_;
  QLabel* message_;
};
