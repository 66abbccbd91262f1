#pragma once

#include <QRectF>

class QSGNode;

namespace skelvane {

// The scene-graph node of an item, made and updated on the scene-graph thread.
class IPaintNodeProvider {
 public:
  virtual ~IPaintNodeProvider() = default;
  virtual QSGNode* updatePaintNode(QSGNode* oldNode, const QRectF& boundingRect) = 0;
};

}  // namespace skelvane
