#pragma once

#include <QObject>
#include <QSGSimpleTextureNode>
#include <memory>
#include <mutex>

#include "weather/GeoTextureAttributes.h"

class QQuickWindow;

namespace skelvane {

// The finished frame waiting for the scene graph: written by the render
// thread, taken by the node. Shared, so that neither side needs the other
// alive.
class TextureExchange {
 public:
  void offer(unsigned textureId, const GeoTextureAttributes& attributes);
  // The pending texture, once; false when nothing is pending.
  bool take(unsigned& textureId, GeoTextureAttributes& attributes);

 private:
  std::mutex mutex_;
  bool pending_ = false;
  unsigned textureId_ = 0;
  GeoTextureAttributes attributes_;
};

// The scene-graph node that shows the weather frames.
class TextureNode : public QObject, public QSGSimpleTextureNode {
  Q_OBJECT
 public:
  TextureNode(QQuickWindow* window, std::shared_ptr<TextureExchange> exchange);
  ~TextureNode() override;

  GeoTextureAttributes attributes() const;

 public Q_SLOTS:
  // Takes a pending texture into the node (scene-graph thread).
  void prepareNode();

 private:
  std::shared_ptr<TextureExchange> exchange_;
  GeoTextureAttributes current_;
  QSGTexture* texture_ = nullptr;
  QQuickWindow* window_;
};

}  // namespace skelvane
