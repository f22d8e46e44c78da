#pragma once
// The short confirmation that appears at the bottom of the window and goes away by itself 2.1 s
// after the latest one.
#include <QFrame>
#include <QTimer>

class QLabel;
class QPropertyAnimation;

class Notice : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kShownMs = 2100;

  // Shown over `parent`, centred under `area` (a child of the parent, or the parent itself).
  Notice(QWidget* parent, QWidget* area);

  void Confirm(const QString& text);
  void Stop();
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QWidget* area_;
  QLabel* text_;
  QTimer timer_;
  QPropertyAnimation* fade_;
};
