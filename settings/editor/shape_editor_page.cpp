/*
 * Holds the gallery's selected skin open in a ShapeEdit and turns control input into edits of it.
 * An accepted edit ends in Changed, which refreshes the buttons, emits ShapeChanged and queues a
 * render; the preview loop then pulls the newest values through the source given to it in the
 * constructor. Undo, redo, resets and presets change values behind the rows' backs, so they
 * rebuild the rows with ShowPart before calling Changed. Follow keeps the page in step with the
 * gallery, and editable and usable decide whether input counts.
 */
#include "settings/editor/shape_editor_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/app/window_context.h"
#include "settings/editor/face_choice_row.h"
#include "settings/editor/live_preview_view.h"
#include "settings/editor/shape_preview_loop.h"
#include "settings/editor/shape_slider_row.h"
#include "settings/gallery/gallery_page.h"
#include "settings/library/settings_error.h"
#include "settings/preview/skin_catalog.h"
#include "settings/shape/preset_choices.h"
#include "settings/shape/preview_framing.h"

namespace {

QPushButton* ActionButton(const QString& text, const char* objectName) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAccessibleName(text);
  return button;
}

}  // namespace

ShapeEditorPage::ShapeEditorPage(WindowContext& context, GalleryPage& gallery, QWidget* parent)
    : QWidget(parent), context_(context), gallery_(gallery), part_(ShapeParts().front()) {
  setObjectName(QStringLiteral("EditorArea"));
  // The source reads view_, which BuildLayout creates only afterwards. That works because the loop
  // calls its source only while rendering, and nothing renders before a catalogue is attached.
  preview_ = new ShapePreviewLoop(
      [this]() -> std::optional<ShapePreviewLoop::Target> {
        SkinCatalog* catalogue = gallery_.catalogue();
        // Without a target the loop stops instead of retrying, so a hidden page starts no renders;
        // showEvent queues again.
        if (!editable() || !isVisible() || catalogue == nullptr) return std::nullopt;
        return ShapePreviewLoop::Target{card_->index, camera(), edit_.current(), view_->PixelSide(catalogue->largestSide()),
                                        card_->id};
      },
      this);
  BuildLayout();
  BuildShortcuts();
  connect(preview_, &ShapePreviewLoop::FrameShown, this, [this](const QImage& frame) {
    status_->hide();
    view_->ShowFrame(frame);
  });
  connect(preview_, &ShapePreviewLoop::Failed, this, &ShapeEditorPage::PreviewFailed);
  connect(view_, &LivePreviewView::Resized, this, [this] {
    SkinCatalog* catalogue = gallery_.catalogue();
    // A resize that leaves the requested side as it was needs no new render: the view just scales
    // the frame it has.
    if (preview_->attached() && catalogue && view_->PixelSide(catalogue->largestSide()) != preview_->lastFullSide())
      preview_->Queue(false);
  });
  connect(&gallery_, &GalleryPage::SelectionChanged, this, &ShapeEditorPage::Follow);
  // A reload can replace the cards and the catalogue, so its end is followed just like a new
  // selection.
  connect(&gallery_, &GalleryPage::ReloadFinished, this, &ShapeEditorPage::Follow);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!usable()) return;
    BuildPresetMenu();
    presets_->popup(mapToGlobal(at));
  });
  UpdateButtons();
}

// Defined here because destroying the unique_ptr needs the complete QMenu, which the header only
// declares.
ShapeEditorPage::~ShapeEditorPage() = default;

void ShapeEditorPage::BuildLayout() {
  view_ = new LivePreviewView;
  status_ = new QLabel(QStringLiteral("请先在皮肤库中选择一款皮肤。"));
  status_->setObjectName(QStringLiteral("ShapePreviewStatus"));
  status_->setProperty("muted", true);
  status_->setAlignment(Qt::AlignCenter);
  retry_ = ActionButton(QStringLiteral("重新载入预览"), "ShapePreviewRetry");
  retry_->hide();
  connect(retry_, &QPushButton::clicked, this, [this] {
    retry_->hide();
    // The loop detached itself when it failed. The end of the reload reaches AttachPreview through
    // Follow, and that attaches it again.
    gallery_.Reload();
  });
  auto* previewColumn = new QVBoxLayout;
  previewColumn->addWidget(view_, 1);
  previewColumn->addWidget(status_);
  previewColumn->addWidget(retry_, 0, Qt::AlignHCenter);

  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("SectionTitle"));
  auto* partRow = new QHBoxLayout;
  partRow->setSpacing(6);
  parts_ = new QButtonGroup(this);
  for (const QString& part : ShapeParts()) {
    auto* button = new QPushButton(part);
    button->setObjectName(QStringLiteral("Part_") + part);
    button->setAccessibleName(part);
    button->setCheckable(true);
    button->setChecked(part == part_);
    parts_->addButton(button);
    partRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, part] { SelectPart(part); });
  }

  controls_ = new QWidget;
  controls_->setObjectName(QStringLiteral("ShapeControls"));
  // Only a placeholder: ShowPart deletes the layout and makes a new one on each rebuild.
  new QVBoxLayout(controls_);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidget(controls_);

  undo_ = ActionButton(QStringLiteral("撤销"), "UndoButton");
  redo_ = ActionButton(QStringLiteral("重做"), "RedoButton");
  resetPart_ = ActionButton(QStringLiteral("还原此部位"), "ResetPartButton");
  presetButton_ = ActionButton(QStringLiteral("造型预设…"), "PresetButton");
  undo_->setToolTip(QStringLiteral("Ctrl+Z"));
  redo_->setToolTip(QStringLiteral("Ctrl+Y / Ctrl+Shift+Z"));
  connect(undo_, &QPushButton::clicked, this, &ShapeEditorPage::Undo);
  connect(redo_, &QPushButton::clicked, this, &ShapeEditorPage::Redo);
  connect(resetPart_, &QPushButton::clicked, this, &ShapeEditorPage::ResetPart);
  connect(presetButton_, &QPushButton::clicked, this, [this] {
    if (!usable()) return;
    BuildPresetMenu();
    presets_->popup(presetButton_->mapToGlobal(QPoint(0, presetButton_->height())));
  });
  save_ = ActionButton(QStringLiteral("保存为自定义皮肤…"), "SaveButton");
  save_->setProperty("primary", true);
  save_->setToolTip(QStringLiteral("Ctrl+S：保存并应用到桌宠"));
  connect(save_, &QPushButton::clicked, this, [this] {
    // The enabled state dates from the last UpdateButtons, so the conditions are checked again at
    // the click.
    if (usable() && context_.petKnown()) emit SaveRequested();
  });
  auto* actions = new QGridLayout;
  actions->addWidget(undo_, 0, 0);
  actions->addWidget(redo_, 0, 1);
  actions->addWidget(resetPart_, 0, 2);
  actions->addWidget(presetButton_, 1, 0, 1, 2);
  actions->addWidget(save_, 1, 2);

  auto* side = new QFrame;
  side->setObjectName(QStringLiteral("Card"));
  side->setFixedWidth(380);
  auto* sideColumn = new QVBoxLayout(side);
  sideColumn->setContentsMargins(16, 14, 16, 14);
  sideColumn->setSpacing(10);
  sideColumn->addWidget(title_);
  sideColumn->addLayout(partRow);
  sideColumn->addWidget(scroll_, 1);
  sideColumn->addLayout(actions);

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(16);
  root->addLayout(previewColumn, 1);
  root->addWidget(side);
}

void ShapeEditorPage::BuildShortcuts() {
  // Shortcuts of a widget only work while it is visible: these belong to the editor page alone.
  const auto add = [this](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, action] {
      // The action is a member pointer. A signal is an ordinary member function too, so
      // BackRequested can be passed like Undo, and calling it emits it. Keys are ignored while a
      // dialog is open or the window is closing.
      if (!context_.dialogOpen() && !context_.closing()) (this->*action)();
    });
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_Z), &ShapeEditorPage::Undo);
  add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &ShapeEditorPage::Redo);
  add(QKeySequence(Qt::CTRL | Qt::Key_Y), &ShapeEditorPage::Redo);
  add(QKeySequence(Qt::ALT | Qt::Key_Left), &ShapeEditorPage::BackRequested);
  add(QKeySequence(Qt::CTRL | Qt::Key_S), &ShapeEditorPage::SaveClicked);
  add(QKeySequence(Qt::Key_Escape), &ShapeEditorPage::BackRequested);
}

// Depends on visibility as well as on the part, so the same part gives another camera once the
// page is hidden.
int ShapeEditorPage::camera() const { return isVisible() ? CameraForPart(part_) : kWholeCatCamera; }

// Whether there is an open shape to work on. This is enough for button states and renders; it does
// not ask whether the user can reach the page right now.
bool ShapeEditorPage::editable() const { return !disposed_ && !context_.closing() && card_ && edit_.isOpen(); }

// The stricter test for input that changes values: late signals from a hidden page, or from behind
// a dialog, must not edit the shape.
bool ShapeEditorPage::usable() const { return editable() && isVisible() && !context_.dialogOpen(); }

// Runs after each selection change and reload. Unsaved edits survive only if the id, the saved
// shape and the own shape all match; otherwise OpenShape starts over from the card's values.
void ShapeEditorPage::Follow() {
  if (disposed_) return;
  const SkinCardPtr& selection = gallery_.selection();
  if (!selection) {
    ClearShape();
    return;
  }
  // A reload makes new cards: the same skin with the same saved values keeps its edit.
  const bool same = card_ && edit_.isOpen() && card_->id == selection->id && edit_.saved() == selection->shape &&
                    edit_.own() == selection->ownShape;
  if (same) {
    // The new card must replace the old one even though the values match, because the preview
    // source takes the listing index from card_.
    card_ = selection;
    title_->setText(selection->name);  // a rename keeps the values
  } else
    OpenShape(selection);
  AttachPreview();
}

void ShapeEditorPage::OpenShape(const SkinCardPtr& card) {
  card_ = card;
  edit_.Open(card->shape, card->ownShape);
  // The presets were read against the previous skin's own shape, so the menu is dropped and built
  // again at its next use.
  presets_.reset();
  title_->setText(card->name);
  ShowPart();
  FocusFirstControl();
  UpdateButtons();
  emit ShapeChanged();
}

void ShapeEditorPage::ClearShape() {
  // Closed before the view is cleared, so a late reply cannot bring the old cat back.
  preview_->Close();
  view_->Clear();
  card_.reset();
  edit_.Close();
  presets_.reset();
  title_->clear();
  status_->setText(QStringLiteral("请先在皮肤库中选择一款皮肤。"));
  status_->show();
  ShowPart();
  UpdateButtons();
  emit ShapeChanged();
}

void ShapeEditorPage::AttachPreview() {
  SkinCatalog* catalogue = gallery_.catalogue();
  if (catalogue == nullptr || context_.closing() || disposed_ || !card_) return;
  retry_->hide();
  // An attached loop may already have a frame on screen, so the waiting text appears only for a
  // fresh attachment. FrameShown hides it.
  if (!preview_->attached()) {
    status_->setText(QStringLiteral("正在生成预览…"));
    status_->show();
  }
  // Attaching the same catalogue again does nothing, so the explicit Queue is what draws the new
  // card or values.
  preview_->Attach(catalogue);
  preview_->Queue(false);
}

// The loop has closed itself before this runs, so no further frame arrives until something
// attaches it again, such as the retry button.
void ShapeEditorPage::PreviewFailed(const QString& message) {
  view_->Clear();
  status_->setText(QStringLiteral("预览已停止。"));
  status_->show();
  retry_->show();
  context_.Warn(QStringLiteral("造型预览未能更新"), message);
}

void ShapeEditorPage::SelectPart(const QString& part) {
  if (!editable() || part == part_) {
    // A click has already moved the check mark to the clicked button, so a refused choice has to
    // move it back to the current part.
    for (QAbstractButton* button : parts_->buttons()) button->setChecked(button->accessibleName() == part_);
    return;
  }
  part_ = part;
  ShowPart();
  scroll_->verticalScrollBar()->setValue(0);
  UpdateButtons();
  // The shape is the same for each part, so only a different camera calls for a new frame.
  if (camera() != shownCamera_) {
    shownCamera_ = camera();
    preview_->Queue(false);
  }
}

void ShapeEditorPage::ShowPart() {
  // The rebuild destroys the sliders, and dragging_ points at one of them during a drag. Ending
  // the drag first keeps that pointer from outliving its slider.
  EndDrag();
  for (QAbstractButton* button : parts_->buttons()) button->setChecked(button->accessibleName() == part_);
  // The rebuilt controls keep the keyboard where it was.
  QWidget* focus = QApplication::focusWidget();
  // Widgets are remembered by object name because the pointers do not survive the rebuild; a
  // slider is named after its field's key, so its replacement can be found.
  const QString focused = focus && controls_->isAncestorOf(focus) ? focus->objectName() : QString();
  // A widget takes a new layout only once the old one is gone. Deleting a layout leaves its
  // widgets alive, so the rows are deleted separately.
  delete controls_->layout();
  qDeleteAll(controls_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  auto* column = new QVBoxLayout(controls_);
  column->setContentsMargins(0, 0, 8, 0);
  column->setSpacing(14);
  if (!edit_.isOpen()) {
    column->addStretch(1);
    return;
  }
  QList<QWidget*> choices;
  for (const ShapeField& field : ShapeFields()) {
    if (field.group != part_) continue;
    const std::int32_t value = edit_.current()[field.index];
    const std::int32_t own = edit_.own()[field.index];
    // Fields with face styles become picture rows. They are held back in a list so that they land
    // below the divider, after the sliders, whatever their place among the fields.
    if (const std::optional<FaceStyleChoices> styles = FaceStyleChoicesOf(field.key)) {
      auto* row = new FaceChoiceRow(field, *styles, value);
      // The null slider marks a single choice rather than a drag, so SetField asks for a full-size
      // frame.
      connect(row, &FaceChoiceRow::ValueChosen, this, [this](int index, std::int32_t v) { SetField(index, v, nullptr); });
      choices.append(row);
      continue;
    }
    auto* row = new ShapeSliderRow(field, value, own);
    connect(row, &ShapeSliderRow::ValueChosen, this, &ShapeEditorPage::SetField);
    connect(row, &ShapeSliderRow::DragStarted, this, [this](const void* slider) {
      dragging_ = slider;
      edit_.BeginDrag(slider);
    });
    connect(row, &ShapeSliderRow::DragEnded, this, [this](const void* slider) {
      // The release may belong to a slider that is no longer the held one; the current drag is
      // then left alone.
      if (dragging_ == slider) dragging_ = nullptr;
      edit_.EndDrag(slider);
      // Skips what is left of the rest delay, so the full-size frame is requested at once.
      preview_->DragEnded();
    });
    column->addWidget(row);
  }
  if (!choices.isEmpty()) {
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("ShapeDivider"));
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    for (QWidget* row : choices) column->addWidget(row);
  }
  column->addStretch(1);
  // After a change of part the old name is usually not found, so the first control is tried
  // instead. If the focus was outside the controls it stays there.
  if (!focused.isEmpty()) {
    if (QWidget* same = controls_->findChild<QWidget*>(focused))
      same->setFocus();
    else
      FocusFirstControl();
  }
}

void ShapeEditorPage::FocusFirstControl() {
  QWidget* focus = QApplication::focusWidget();
  // Focus that is already inside the controls is left where it is, so a deferred call does not
  // pull the user off another slider.
  if (!isVisible() || (focus && controls_->isAncestorOf(focus))) return;
  if (auto* first = controls_->findChild<QWidget*>(ShapeFields().front().key)) first->setFocus();
}

// Runs inside the row's own signal, so it must not call ShowPart, which would delete the sender.
// The row already shows the new value, so no rebuild is needed.
void ShapeEditorPage::SetField(int index, std::int32_t value, const void* slider) {
  if (!usable()) return;
  if (!edit_.SetField(index, value, slider)) return;
  // Fast frames are only for the slider being held. Arrow keys and the reset button also name
  // their slider, but no drag has started, so they get a full-size frame.
  Changed(slider != nullptr && slider == dragging_);
}

void ShapeEditorPage::Changed(bool fast) {
  UpdateButtons();
  emit ShapeChanged();
  preview_->Queue(fast);
}

void ShapeEditorPage::Replace(const Shape& shape) {
  if (!usable() || !edit_.Replace(shape)) return;
  // The rows hold copies of the values, so they are rebuilt before the change is announced.
  ShowPart();
  Changed(false);
}

void ShapeEditorPage::Undo() {
  if (!usable() || !edit_.Undo()) return;
  ShowPart();
  Changed(false);
}

void ShapeEditorPage::Redo() {
  if (!usable() || !edit_.Redo()) return;
  ShowPart();
  Changed(false);
}

void ShapeEditorPage::ResetPart() {
  if (!usable() || !edit_.ResetPart(part_)) return;
  ShowPart();
  Changed(false);
}

// Built at first use and kept in a member, because popup returns at once and the menu must live on
// after the caller has returned.
void ShapeEditorPage::BuildPresetMenu() {
  if (presets_) return;
  presets_ = std::make_unique<QMenu>();
  presets_->setObjectName(QStringLiteral("PresetMenu"));
  // The own shape is read when the entry is triggered, not when the menu is built.
  presets_->addAction(QStringLiteral("还原原始造型"), this, [this] { Replace(edit_.own()); });
  try {
    // Each action keeps its own copy of the shape, as the list is gone once the loop ends.
    for (const PresetChoice& preset : ReadPresetChoices(context_.dataFolder(), edit_.own()))
      presets_->addAction(preset.name, this, [this, shape = preset.shape] { Replace(shape); });
  } catch (const SettingsError& error) {
    // The menu still opens after a failed read, with just the entry that restores the own shape.
    context_.Warn(QStringLiteral("造型预设未能载入"), error.message());
  }
}

// Tests editable rather than usable, so buttons need no refresh when a dialog opens or the page
// hides; the handlers that edit or save test usable themselves. Needed after each change of the
// shape, the part or the undo history.
void ShapeEditorPage::UpdateButtons() {
  const bool on = editable();
  undo_->setEnabled(on && edit_.canUndo());
  redo_->setEnabled(on && edit_.canRedo());
  resetPart_->setEnabled(on && edit_.PartDiffersFromOwn(part_));
  presetButton_->setEnabled(on);
  save_->setEnabled(on && context_.petKnown() && gallery_.library() != nullptr);
  for (QAbstractButton* button : parts_->buttons()) button->setEnabled(on);
}

void ShapeEditorPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Remembered so that SelectPart can tell whether a new part needs another camera.
  shownCamera_ = camera();
  // Opening the page puts the keyboard on its first slider.
  QTimer::singleShot(0, this, &ShapeEditorPage::FocusFirstControl);
  // Requests made while the page was hidden found no target and were dropped, so one is made now.
  if (editable()) preview_->Queue(false);
}

// The slider may be hidden in mid-drag, before its release is reported, so the drag is closed
// here.
void ShapeEditorPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  EndDrag();
}

void ShapeEditorPage::EndDrag() {
  if (dragging_ != nullptr) edit_.EndDrag(dragging_);
  dragging_ = nullptr;
}

void ShapeEditorPage::SaveClicked() {
  // Going through the button gives the shortcut the same enabled state and checks as a mouse
  // click.
  if (save_->isEnabled()) save_->click();
}

void ShapeEditorPage::Reopen() {
  if (!card_) return;
  // Opening the same card again reloads its saved values and discards the current edit; the Queue
  // that follows brings the preview into line.
  OpenShape(card_);
  preview_->Queue(false);
}

void ShapeEditorPage::Dispose() {
  // Never reset: from here on editable is false and Follow returns early, so nothing attaches the
  // preview again.
  disposed_ = true;
  preview_->Close();
}
