#pragma once

#include <QQuickPaintedItem>

namespace skelvane {

// The marker of the current step on the timeline's handle: a white arrow
// pointing up when the item has an arrow's proportions, else a white bar
// over its lower half.
class ActiveTimeMarker : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit ActiveTimeMarker(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
  void paint(QPainter* painter) override;
};

}  // namespace skelvane
