#pragma once

#include <QImage>
#include <QQuickPaintedItem>

namespace skelvane {

// A place for a picture of the map in the user interface; it draws nothing
// and is always ready.
class ScreenShot : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
 public:
  explicit ScreenShot(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

  bool ready() const { return ready_; }
  Q_INVOKABLE void check() { Q_EMIT readyChanged(); }
  void paint(QPainter* /*painter*/) override {}

 public Q_SLOTS:
  void onPreviewImageUpdated() {
    ready_ = true;
    update();
    Q_EMIT readyChanged();
  }

 Q_SIGNALS:
  void readyChanged();

 private:
  QImage image_;
  bool ready_ = true;
};

}  // namespace skelvane
