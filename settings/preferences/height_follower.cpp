/*
 * Reports a widget's height through an event filter. FollowHeight makes the filter a child of the
 * widget, so Qt deletes both together and the caller has nothing to keep.
 */
#include "settings/preferences/height_follower.h"

#include <QEvent>
#include <QWidget>

namespace {

class HeightFollower : public QObject {
 public:
  HeightFollower(QWidget* widget, std::function<void(int)> resized) : QObject(widget), resized_(std::move(resized)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The geometry is already updated when this event arrives; a change of width alone calls back
    // too.
    if (event->type() == QEvent::Resize) resized_(static_cast<QWidget*>(watched)->height());
    return false;
  }

 private:
  std::function<void(int)> resized_;
};

}  // namespace

void FollowHeight(QWidget* widget, std::function<void(int height)> resized) {
  new HeightFollower(widget, std::move(resized));
}
