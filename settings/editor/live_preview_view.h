#pragma once
// Where the shape editor's live cat is drawn: the newest frame fitted into the largest centred
// square, drawn at the screen's pixel density so a frame of the requested side is shown 1:1.
#include <QImage>
#include <QWidget>

class LivePreviewView : public QWidget {
  Q_OBJECT

 public:
  explicit LivePreviewView(QWidget* parent = nullptr);

  void ShowFrame(const QImage& frame);
  void Clear();
  const QImage& frame() const { return frame_; }
  // The request side for this view: its smaller side in device pixels, within [640, largestSide].
  int PixelSide(int largestSide) const;

 signals:
  // The size or the pixel density changed.
  void Resized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QImage frame_;
};
