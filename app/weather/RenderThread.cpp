#include "weather/RenderThread.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include "zarvoRender.h"

namespace skelvane {
namespace {

constexpr unsigned long kRequestWaitMs = 1000;

QOpenGLFramebufferObjectFormat framebufferFormat() {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  return format;
}

}  // namespace

RenderThread::RenderThread(QSize renderSize, std::weak_ptr<IGeoTexturePainter> painter)
    : painter_(std::move(painter)), renderSize_(renderSize) {}

RenderThread::~RenderThread() {
  stopAndWait();
  // The context ends on the thread that used it; what is left here was
  // never moved to a running thread.
  delete context_;
  delete surface_;
}

void RenderThread::createContext(QOpenGLContext* windowContext) {
  delete context_;
  context_ = new QOpenGLContext();
  context_->setFormat(windowContext->format());
  context_->setShareContext(windowContext);
  context_->create();
  context_->moveToThread(this);
}

void RenderThread::createOffscreenSurface() {
  delete surface_;
  surface_ = new QOffscreenSurface();
  surface_->setFormat(context_ != nullptr ? context_->format() : QSurfaceFormat::defaultFormat());
  surface_->create();
}

void RenderThread::requestFrame() {
  QMutexLocker lock(&mutex_);
  frameRequested_ = true;
  condition_.wakeOne();
}

void RenderThread::resizeAndRequestFrame(QSize size) {
  {
    QMutexLocker lock(&mutex_);
    renderSize_ = size;
  }
  requestFrame();
}

void RenderThread::stopAndWait() {
  {
    QMutexLocker lock(&mutex_);
    stop_ = true;
    condition_.wakeAll();
  }
  if (isRunning() && QThread::currentThread() != this) wait();
}

int RenderThread::framesDrawn() const {
  QMutexLocker lock(&mutex_);
  return framesDrawn_;
}

bool RenderThread::waitForRequest(bool& requested) {
  QMutexLocker lock(&mutex_);
  if (!frameRequested_ && !stop_) condition_.wait(&mutex_, kRequestWaitMs);
  requested = frameRequested_;
  frameRequested_ = false;
  return !stop_;
}

bool RenderThread::renderTexture(GeoTextureAttributes& attributes) {
  const std::shared_ptr<IGeoTexturePainter> painter = painter_.lock();
  if (!painter) return false;
  return painter->paintWithAttributes(renderFbo_->handle(), renderFbo_->texture(), attributes);
}

void RenderThread::run() {
  if (context_ == nullptr || surface_ == nullptr) return;
  if (!context_->isValid()) context_->create();
  if (!context_->makeCurrent(surface_)) {
    qWarning() << "The weather render thread has no OpenGL context";
    delete context_;
    context_ = nullptr;
    return;
  }
  zarvoInitDisplayMode(false);
  QSize size;
  {
    QMutexLocker lock(&mutex_);
    size = renderSize_;
  }
  const QOpenGLFramebufferObjectFormat format = framebufferFormat();
  renderFbo_ = new QOpenGLFramebufferObject(size.expandedTo(QSize(1, 1)), format);
  displayFbo_ = new QOpenGLFramebufferObject(size.expandedTo(QSize(1, 1)), format);

  bool requested = false;
  while (waitForRequest(requested)) {
    if (!requested || painter_.expired()) continue;
    {
      QMutexLocker lock(&mutex_);
      size = renderSize_.expandedTo(QSize(1, 1));
    }
    if (renderFbo_->size() != size) {
      delete renderFbo_;
      renderFbo_ = new QOpenGLFramebufferObject(size, format);
    }
    renderFbo_->bind();
    context_->functions()->glViewport(0, 0, size.width(), size.height());
    GeoTextureAttributes attributes{size.width(), size.height(), 0.0, 0.0, 0};
    const bool ok = renderTexture(attributes);
    context_->functions()->glFinish();
    QOpenGLFramebufferObject::bindDefault();
    if (!ok) continue;
    std::swap(renderFbo_, displayFbo_);
    {
      QMutexLocker lock(&mutex_);
      ++framesDrawn_;
    }
    Q_EMIT textureReady(displayFbo_->texture(), attributes);
  }
  releaseOpenGl();
}

void RenderThread::releaseOpenGl() {
  delete renderFbo_;
  delete displayFbo_;
  renderFbo_ = displayFbo_ = nullptr;
  context_->doneCurrent();
  delete context_;
  context_ = nullptr;
}

}  // namespace skelvane
