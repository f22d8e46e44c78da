/*
 * Pairs a slider with its caption and reset button and reports only values that differ from the
 * last one. User input and the reset button both pass through Moved, which snaps, stores and
 * reports; Show sets a value with the slider's signals blocked, so nothing is reported.
 */
#include "settings/editor/shape_slider_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

ShapeSliderRow::ShapeSliderRow(const ShapeField& field, std::int32_t value, std::int32_t ownValue, QWidget* parent)
    : QWidget(parent), field_(field), value_(value), own_(ownValue) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* header = new QHBoxLayout;
  auto* label = new QLabel(field.label);
  label->setObjectName(QStringLiteral("ShapeLabel"));
  header->addWidget(label, 1);
  caption_ = new QLabel;
  caption_->setObjectName(QStringLiteral("ShapeCaption"));
  caption_->setProperty("muted", true);
  header->addWidget(caption_);
  reset_ = new QPushButton(QStringLiteral("还原"));
  reset_->setObjectName(QStringLiteral("Reset_") + field.key);
  reset_->setAccessibleName(QStringLiteral("还原") + field.label);
  reset_->setToolTip(reset_->accessibleName());
  header->addWidget(reset_);
  column->addLayout(header);

  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(field.key);
  slider_->setAccessibleName(field.label);
  slider_->setRange(field.minimum, field.maximum);
  slider_->setSingleStep(field.step);
  // A field with step 5 moves by 50 per page key.
  slider_->setPageStep(10 * field.step);
  slider_->setFixedHeight(26);
  // Set before the signals are connected, so the starting value is not reported as a choice.
  slider_->setValue(value);
  column->addWidget(slider_);
  ShowCaption(value);

  // Goes through the slider, so a reset is snapped, shown and reported like any other move.
  connect(reset_, &QPushButton::clicked, this, [this] { slider_->setValue(own_); });
  connect(slider_, &QSlider::sliderPressed, this, [this] { emit DragStarted(slider_); });
  connect(slider_, &QSlider::sliderReleased, this, [this] { emit DragEnded(slider_); });
  connect(slider_, &QSlider::valueChanged, this, &ShapeSliderRow::Moved);
}

void ShapeSliderRow::Moved(int raw) {
  const std::int32_t value = SnapField(field_, raw);
  if (value != raw) {
    // Without the blocker, correcting the slider would call Moved again.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(value);
  }
  // If value_ is 50 and a raw 51 snaps back to 50, the handle returns and nothing is emitted.
  if (value == value_) return;
  value_ = value;
  ShowCaption(value);
  emit ValueChosen(field_.index, value, slider_);
}

void ShapeSliderRow::Show(std::int32_t value) {
  value_ = value;
  const QSignalBlocker quiet(slider_);
  slider_->setValue(value);
  ShowCaption(value);
}

void ShapeSliderRow::ShowCaption(std::int32_t value) {
  caption_->setText(ShapeValueCaption(value));
  slider_->setAccessibleDescription(caption_->text());
  // There is nothing to reset while the value equals the skin's own.
  reset_->setEnabled(value != own_);
}
