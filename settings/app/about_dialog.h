#pragma once
// The About dialog: the program's name, version and what it is for.
#include "settings/app/modal_dialog.h"

class QLabel;

class AboutDialog : public ModalDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* window);
  // "版本 " and the program's version with three components.
  QString versionText() const;

 private:
  QLabel* version_;
};
