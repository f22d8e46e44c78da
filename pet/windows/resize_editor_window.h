#pragma once
// The resize editor's window: frameless, translucent, above the pet, showing the editor's picture
// at the frame's place. Pointer and keys go to the editor's state.
#include <QImage>
#include <QRect>
#include <QWidget>

#include "pet/windows/resize_editor_state.h"

class QWindow;

class ResizeEditorWindow : public QWidget {
  Q_OBJECT

 public:
  ResizeEditorWindow(ResizeEditorState& state, QWindow* owner);

  // Shows a picture drawn for a device-pixel rectangle (the frame with its button strip), or only
  // moves the window to a rectangle of the same size.
  void Present(const QImage& picture, const QRect& deviceRect, std::int32_t dpi);
  void MoveTo(const QRect& deviceRect);
  void BringToFront();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  EditorPoint WindowPoint(const QMouseEvent* event) const;
  ScreenPoint PointerOnScreen(const QMouseEvent* event) const;
  void ShowCursorFor(EditorPoint windowPoint);

  ResizeEditorState& state_;
  QImage picture_;
  QRect deviceRect_;
};
