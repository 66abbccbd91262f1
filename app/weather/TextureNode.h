#pragma once

#include <QObject>
#include <QSGSimpleTextureNode>
#include <deque>
#include <memory>
#include <mutex>

#include "weather/GeoTextureAttributes.h"

class QQuickWindow;

namespace skelvane {

// The finished frames on their way to the scene graph. The render thread
// delivers them; the GUI thread presents each, in turn, together with what it
// shows about it (the captions of its step), and the node takes the one
// presented: a frame never reaches the screen before the GUI thread knows it.
// Shared, so that neither side needs the other alive.
class TextureExchange {
 public:
  // Render thread.
  void deliver(unsigned textureId, const GeoTextureAttributes& attributes);
  // GUI thread: the oldest frame delivered becomes the one the node takes;
  // false when none was delivered.
  bool presentNext(GeoTextureAttributes& attributes);
  // Scene-graph thread: the frame presented, once; false when none is new.
  bool take(unsigned& textureId, GeoTextureAttributes& attributes);
  // Any thread: whether the texture is delivered, presented or on screen,
  // and so not to be drawn into.
  bool inUse(unsigned textureId) const;

 private:
  struct Delivered {
    unsigned textureId;
    GeoTextureAttributes attributes;
  };
  mutable std::mutex mutex_;
  std::deque<Delivered> delivered_;
  bool pending_ = false;
  unsigned textureId_ = 0;
  GeoTextureAttributes attributes_;
  unsigned shownId_ = 0;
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
