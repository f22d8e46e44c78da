#pragma once
// The shape editor page: the selected skin's 22 shape values, one body part at a time, as sliders
// and face-style choices, with undo and redo, part and whole resets, presets, and the live cat.
// Saving and applying belong to the window's flows; the page reports when its values change.
#include <QWidget>
#include <memory>

#include "settings/gallery/skin_card.h"
#include "settings/shape/shape_edit.h"

class GalleryPage;
class LivePreviewView;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ShapePreviewLoop;
class WindowContext;

class ShapeEditorPage : public QWidget {
  Q_OBJECT

 public:
  ShapeEditorPage(WindowContext& context, GalleryPage& gallery, QWidget* parent = nullptr);
  ~ShapeEditorPage() override;

  const ShapeEdit& edit() const { return edit_; }
  const SkinCardPtr& card() const { return card_; }
  const QString& part() const { return part_; }
  int camera() const;
  ShapePreviewLoop& preview() const { return *preview_; }
  LivePreviewView* view() const { return view_; }
  // Gives up the unsaved values: the selection's saved ones come back.
  void Reopen();
  // The window closes: no further renders.
  void Dispose();

 signals:
  // The current values changed (the unsaved-changes state may have changed with them).
  void ShapeChanged();
  // Esc or Alt+Left: back to the gallery.
  void BackRequested();
  // The save button or Ctrl+S.
  void SaveRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildLayout();
  void BuildShortcuts();
  void Follow();
  void OpenShape(const SkinCardPtr& card);
  void ClearShape();
  void SelectPart(const QString& part);
  void ShowPart();
  void FocusFirstControl();
  void Changed(bool fast);
  void SetField(int index, std::int32_t value, const void* slider);
  void Replace(const Shape& shape);
  void Undo();
  void Redo();
  void ResetPart();
  void UpdateButtons();
  void SaveClicked();
  void EndDrag();
  void BuildPresetMenu();
  void AttachPreview();
  void PreviewFailed(const QString& message);
  bool editable() const;
  bool usable() const;

  WindowContext& context_;
  GalleryPage& gallery_;
  ShapeEdit edit_;
  SkinCardPtr card_;
  QString part_;
  int shownCamera_ = 1;
  const void* dragging_ = nullptr;  // the slider held down
  bool disposed_ = false;
  std::unique_ptr<QMenu> presets_;

  ShapePreviewLoop* preview_;
  LivePreviewView* view_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* retry_ = nullptr;
  QLabel* title_ = nullptr;
  QButtonGroup* parts_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* controls_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* redo_ = nullptr;
  QPushButton* resetPart_ = nullptr;
  QPushButton* presetButton_ = nullptr;
  QPushButton* save_ = nullptr;
};
