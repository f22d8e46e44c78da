/*
 * Builds a dialog with a title, a body filled in later and a row of buttons, and runs such dialogs
 * one at a time. A button stores its answer in choice_ before ending the dialog, and DialogGate
 * reads it once exec returns. The gate also lets the window end the open dialog from outside.
 */
#include "settings/app/modal_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ModalDialog::ModalDialog(QWidget* window, const QString& title, const QString& primaryText, const QString& closeText)
    : QDialog(window), body_(new QVBoxLayout), close_(new QPushButton(closeText)) {
  setObjectName(QStringLiteral("ModalDialog"));
  setWindowTitle(title);
  setAccessibleName(title);
  setModal(true);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("SectionTitle"));
  heading->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  if (!primaryText.isEmpty()) {
    primary_ = new QPushButton(primaryText);
    primary_->setObjectName(QStringLiteral("PrimaryButton"));
    primary_->setProperty("primary", true);
    primary_->setDefault(true);
    connect(primary_, &QPushButton::clicked, this, [this] {
      // A failed check leaves the dialog open with no choice recorded.
      if (check_ && !check_()) return;
      choice_ = DialogResult::Primary;
      accept();
    });
    buttons->addWidget(primary_);
  } else {
    // With no primary button, Enter falls to the close button.
    close_->setDefault(true);
  }
  close_->setObjectName(QStringLiteral("CloseButton"));
  connect(close_, &QPushButton::clicked, this, [this] {
    // Escape and DialogGate::Cancel reject without passing through here, so choice_ keeps the
    // value it had.
    choice_ = DialogResult::Close;
    reject();
  });
  buttons->addWidget(close_);
  buttons_ = buttons;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(16);
  layout->addWidget(heading);
  layout->addLayout(body_);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

void ModalDialog::SetText(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("DialogText"));
  label->setWordWrap(true);
  body_->addWidget(label);
}

void ModalDialog::SetContent(QWidget* content) { body_->addWidget(content); }

void ModalDialog::AddSecondary(const QString& text) {
  auto* secondary = new QPushButton(text);
  secondary->setObjectName(QStringLiteral("SecondaryButton"));
  connect(secondary, &QPushButton::clicked, this, [this] {
    choice_ = DialogResult::Secondary;
    accept();
  });
  // The row holds the stretch at 0, then the primary button if there is one, then close. Index 2
  // or 1 therefore puts the new button just before close, or before a secondary added earlier.
  static_cast<QHBoxLayout*>(buttons_)->insertWidget(primary_ ? 2 : 1, secondary);
}

void ModalDialog::MakeCloseDefault() {
  if (primary_) primary_->setDefault(false);
  close_->setDefault(true);
  // Focus moves too, because a focused push button in a dialog takes Enter over the default one.
  close_->setFocus();
}

DialogResult DialogGate::Ask(ModalDialog& dialog, bool windowClosing) {
  // A second dialog is refused, not queued; callers must treat NoAnswer as no decision.
  if (open_ != nullptr || windowClosing) return DialogResult::NoAnswer;
  open_ = &dialog;
  // Runs a nested event loop, during which Cancel can be called; open_ must point to the dialog
  // for exactly that time.
  dialog.exec();
  open_ = nullptr;
  return dialog.choice();
}

void DialogGate::Cancel() {
  if (open_ != nullptr) open_->reject();
}
