/*
 * Carries finished frames from a queue to the node on screen. A frame passes through deliver,
 * presentNext and take, in that order, and prepareNode then wraps its texture for the scene graph.
 * One mutex guards these hand-overs, and inUse tells which textures are still held along the way.
 */
#include "weather/TextureNode.h"

#include <QQuickWindow>

namespace skelvane {
namespace {

QSGTexture* textureOf(QQuickWindow* window, unsigned textureId, QSize size) {
  quint64 id = textureId;
  // Frames are transparent where nothing is drawn.
  return window->createTextureFromNativeObject(QQuickWindow::NativeObjectTexture, &id, 0, size,
                                               QQuickWindow::TextureHasAlphaChannel);
}

}  // namespace

void TextureExchange::deliver(unsigned textureId, const GeoTextureAttributes& attributes) {
  std::lock_guard<std::mutex> lock(mutex_);
  delivered_.push_back(Delivered{textureId, attributes});
}

bool TextureExchange::presentNext(GeoTextureAttributes& attributes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (delivered_.empty()) return false;
  // A frame presented earlier but not yet taken is replaced here and never shown.
  pending_ = true;
  textureId_ = delivered_.front().textureId;
  attributes_ = delivered_.front().attributes;
  delivered_.pop_front();
  attributes = attributes_;
  return true;
}

bool TextureExchange::take(unsigned& textureId, GeoTextureAttributes& attributes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pending_) return false;
  pending_ = false;
  textureId = shownId_ = textureId_;
  attributes = attributes_;
  return true;
}

bool TextureExchange::inUse(unsigned textureId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 7 on screen and 8 presented, both are in use; once take makes 8 the shown one, 7 is free
  // to be drawn into.
  if (textureId == shownId_ || (pending_ && textureId == textureId_)) return true;
  for (const Delivered& frame : delivered_)
    if (frame.textureId == textureId) return true;
  return false;
}

TextureNode::TextureNode(QQuickWindow* window, std::shared_ptr<TextureExchange> exchange)
    : exchange_(std::move(exchange)), window_(window) {
  // Gives the node a texture until prepareNode replaces it with the first frame.
  texture_ = textureOf(window_, 0, QSize(1, 1));
  setTexture(texture_);
  setFiltering(QSGTexture::Linear);
  setTextureCoordinatesTransform(QSGSimpleTextureNode::MirrorVertically);
  window_->setClearBeforeRendering(false);
}

// QSGSimpleTextureNode does not own its texture by default, so it is deleted here.
TextureNode::~TextureNode() { delete texture_; }

GeoTextureAttributes TextureNode::attributes() const { return current_; }

void TextureNode::prepareNode() {
  unsigned textureId = 0;
  GeoTextureAttributes pending;
  if (!exchange_->take(textureId, pending)) return;
  // The node still points to the deleted texture until setTexture below, so nothing may render in
  // between.
  delete texture_;
  texture_ = textureOf(window_, textureId, QSize(pending.width, pending.height));
  current_ = pending;
  setTexture(texture_);
  // An 800 by 600 frame spans (-200, -150) to (600, 450), which puts the corner of its middle half
  // at the node's origin.
  setRect(QRectF(-pending.width / 4, -pending.height / 4, pending.width, pending.height));
  markDirty(DirtyMaterial);
}

}  // namespace skelvane
