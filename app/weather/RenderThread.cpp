#include "weather/RenderThread.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <chrono>

#include "zarvoRender.h"

namespace skelvane {
namespace {

constexpr std::chrono::milliseconds kRequestWait{1000};

QOpenGLFramebufferObjectFormat framebufferFormat() {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  return format;
}

// One triangle over the whole frame, its corners from the vertex index; the
// colour written is white, for the blend to multiply by.
const char* const kFullFrameVertex = R"(#version 330
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* const kWhiteFragment = R"(#version 330
out vec4 color;
void main() { color = vec4(1.0); }
)";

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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frameRequested_ = true;
  }
  condition_.notify_one();
}

void RenderThread::resizeAndRequestFrame(QSize size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    renderSize_ = size;
  }
  requestFrame();
}

void RenderThread::stopAndWait() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  condition_.notify_all();
  if (isRunning() && QThread::currentThread() != this) wait();
  // Qt's join goes through its own locks, which ThreadSanitizer cannot see:
  // taking ours orders the thread's last writes (its released OpenGL
  // objects) before whatever follows here.
  std::lock_guard<std::mutex> lock(mutex_);
}

int RenderThread::framesDrawn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesDrawn_;
}

QSize RenderThread::renderSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return renderSize_.expandedTo(QSize(1, 1));
}

bool RenderThread::waitForRequest(bool& requested) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!frameRequested_ && !stop_) condition_.wait_for(lock, kRequestWait);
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
  QSize size = renderSize();
  const QOpenGLFramebufferObjectFormat format = framebufferFormat();
  renderFbo_ = new QOpenGLFramebufferObject(size, format);
  displayFbo_ = new QOpenGLFramebufferObject(size, format);

  bool requested = false;
  while (waitForRequest(requested)) {
    if (!requested || painter_.expired()) continue;
    size = renderSize();
    if (renderFbo_->size() != size) {
      delete renderFbo_;
      renderFbo_ = new QOpenGLFramebufferObject(size, format);
    }
    renderFbo_->bind();
    context_->functions()->glViewport(0, 0, size.width(), size.height());
    GeoTextureAttributes attributes{size.width(), size.height(), 0.0, 0.0, 0};
    const bool ok = renderTexture(attributes);
    if (ok) premultiplyAlpha();
    context_->functions()->glFinish();
    QOpenGLFramebufferObject::bindDefault();
    if (!ok) continue;
    std::swap(renderFbo_, displayFbo_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++framesDrawn_;
    }
    Q_EMIT textureReady(displayFbo_->texture(), attributes);
  }
  releaseOpenGl();
  // Our lock, taken once more after the last writes: see stopAndWait.
  std::lock_guard<std::mutex> lock(mutex_);
}

void RenderThread::premultiplyAlpha() {
  if (!premultiplier_) {
    premultiplier_ = std::make_unique<QOpenGLShaderProgram>();
    fullFrame_ = std::make_unique<QOpenGLVertexArrayObject>();
    const bool built = premultiplier_->addShaderFromSourceCode(QOpenGLShader::Vertex, kFullFrameVertex) &&
                       premultiplier_->addShaderFromSourceCode(QOpenGLShader::Fragment, kWhiteFragment) &&
                       premultiplier_->link() && fullFrame_->create();
    if (!built) qWarning() << "Weather frames are composited without premultiplied colours";
  }
  if (!premultiplier_->isLinked() || !fullFrame_->isCreated()) return;
  QOpenGLFunctions* gl = context_->functions();
  gl->glDisable(GL_DEPTH_TEST);
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glDisable(GL_STENCIL_TEST);
  gl->glEnable(GL_BLEND);
  // colour = destination colour x destination alpha; alpha kept.
  gl->glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ZERO, GL_ONE);
  premultiplier_->bind();
  fullFrame_->bind();
  gl->glDrawArrays(GL_TRIANGLES, 0, 3);
  fullFrame_->release();
  premultiplier_->release();
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderThread::releaseOpenGl() {
  premultiplier_.reset();
  fullFrame_.reset();
  delete renderFbo_;
  delete displayFbo_;
  renderFbo_ = displayFbo_ = nullptr;
  context_->doneCurrent();
  delete context_;
  context_ = nullptr;
}

}  // namespace skelvane
