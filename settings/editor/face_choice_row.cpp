/*
 * Offers the values of one field as a row of buttons of which one is checked. Button i stands for
 * minimum + i × step: a click turns the button's id into a value and emits ValueChosen, and Show()
 * turns a value back into a button.
 */
#include "settings/editor/face_choice_row.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>

#include "settings/editor/face_style_pictures.h"

FaceChoiceRow::FaceChoiceRow(const ShapeField& field, const FaceStyleChoices& choices, std::int32_t value, QWidget* parent)
    : QWidget(parent), field_(field), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  QString title = field.label;
  // Only the visible title is shortened; the accessible names keep the full label.
  title.remove(QStringLiteral("样式"));
  grid->addWidget(new QLabel(title), 0, 0);
  grid->setColumnStretch(0, 85);
  for (int i = 0; i < choices.labels.size(); ++i) {
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("%1_%2").arg(field.key).arg(i));
    button->setAccessibleName(field.label + QLatin1Char(' ') + choices.labels[i]);
    button->setText(choices.labels[i]);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QIcon picture = FaceStylePicture(choices.prefix, i);
    // Without a picture the button shows its text alone.
    if (!picture.isNull()) {
      button->setIcon(picture);
      button->setIconSize(QSize(56, 35));
    }
    // The id is the choice's index, which idClicked hands to the lambda below.
    group_->addButton(button, i);
    buttons_.append(button);
    grid->addWidget(button, 0, i + 1);
    grid->setColumnStretch(i + 1, 100);
  }
  Show(value);
  connect(group_, &QButtonGroup::idClicked, this,
          [this](int choice) { emit ValueChosen(field_.index, field_.minimum + choice * field_.step); });
}

void FaceChoiceRow::Show(std::int32_t value) {
  const QSignalBlocker quiet(group_);
  // The step must not be 0. With minimum 10, step 5 and three buttons, 20 checks button 2, while
  // 25 gives 3 and leaves the former choice as it was.
  const int choice = (value - field_.minimum) / field_.step;
  if (choice >= 0 && choice < buttons_.size()) buttons_[choice]->setChecked(true);
}
