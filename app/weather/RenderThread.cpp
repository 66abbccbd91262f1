/*
 * Draws weather frames in a loop on a thread of its own and announces them by textureReady. The
 * thread needs createContext, then createOffscreenSurface, before it starts. Each turn of run()
 * does at most one job: a requested frame first, else the whole frame owed after a half-size one,
 * else the next frame ahead. Once it runs, other threads reach the loop through the size and flags
 * under mutex_; the frames, their clock and the pending flags belong to the render thread alone.
 */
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

// Colour only: the engine draws without depth or stencil tests.
QOpenGLFramebufferObjectFormat framebufferFormat() {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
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
// Both source factors of the blend in premultiplyAlpha are zero, so this colour drops out; the
// triangle only has to touch every pixel.
const char* const kWhiteFragment = R"(#version 330
out vec4 color;
void main() { color = vec4(1.0); }
)";

}  // namespace

RenderThread::RenderThread(QSize renderSize, std::weak_ptr<IGeoTexturePainter> painter,
                           std::function<bool(unsigned)> texturesInUse)
    : texturesInUse_(std::move(texturesInUse)), painter_(std::move(painter)), renderSize_(renderSize) {}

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
  // Must precede create(): without sharing, the texture ids sent to the window would mean nothing
  // in its context.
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
    // A flag, not a count: requests made while a frame is being drawn merge into one, drawn
    // afterwards for the latest state.
    frameRequested_ = true;
  }
  condition_.notify_one();
}

void RenderThread::resizeAndRequestFrame(QSize size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The block ends before requestFrame, which locks the same non-recursive mutex. Setting the
    // size first lets the requested frame see it.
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
  // A thread cannot join itself. stop_ is never cleared, so a stopped object cannot draw again.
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

int RenderThread::framesPainted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesPainted_;
}

QSize RenderThread::renderSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return renderSize_.expandedTo(QSize(1, 1));
}

bool RenderThread::waitForRequest(bool& requested) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!frameRequested_ && !stop_ && !aheadPending_ && !wholePending_) condition_.wait_for(lock, kRequestWait);
  requested = frameRequested_;
  frameRequested_ = false;
  return !stop_;
}

int RenderThread::cachedFrame(quint64 key, QSize size) const {
  if (key == 0) return -1;
  for (size_t i = 0; i < frames_.size(); ++i) {
    const Frame& frame = frames_[i];
    // The size must match too, so a half-size frame never answers for the whole one.
    if (frame.fbo && frame.attributes.key == key && frame.fbo->size() == size) return int(i);
  }
  return -1;
}

bool RenderThread::mayBeShown(int index) const {
  const QOpenGLFramebufferObject* fbo = frames_[index].fbo;
  return fbo != nullptr && texturesInUse_(fbo->texture());
}

int RenderThread::frameToDrawInto(QSize size) {
  // Until there are kFrames frames each call adds one. Its stamp is 0, the oldest possible, so it
  // is taken before a drawn picture is given up.
  if (frames_.size() < size_t(kFrames)) frames_.emplace_back();
  int chosen = -1;
  for (int i = 0; i < int(frames_.size()); ++i) {
    if (mayBeShown(i)) continue;
    if (chosen < 0 || frames_[i].used < frames_[chosen].used) chosen = i;
  }
  if (chosen < 0) {
    frames_.emplace_back();
    chosen = int(frames_.size()) - 1;
  }
  Frame& frame = frames_[chosen];
  frame.attributes = GeoTextureAttributes{};
  if (frame.fbo && frame.fbo->size() != size) {
    delete frame.fbo;
    frame.fbo = nullptr;
  }
  if (!frame.fbo) frame.fbo = new QOpenGLFramebufferObject(size, framebufferFormat());
  return chosen;
}

template <typename Paint>
bool RenderThread::draw(int index, Paint paint) {
  QOpenGLFramebufferObject* fbo = frames_[index].fbo;
  fbo->bind();
  context_->functions()->glViewport(0, 0, fbo->width(), fbo->height());
  const bool ok = paint(fbo->handle(), fbo->texture());
  // Once per painted frame: a second pass would multiply by alpha again. Cached frames are handed
  // over without coming here.
  if (ok) premultiplyAlpha();
  // Waits for the GPU, so the picture is complete before its texture is announced to the window's
  // side.
  context_->functions()->glFinish();
  QOpenGLFramebufferObject::bindDefault();
  if (ok) {
    frames_[index].used = ++clock_;
    std::lock_guard<std::mutex> lock(mutex_);
    ++framesPainted_;
  }
  return ok;
}

void RenderThread::handOver(int index) {
  shown_ = index;
  Frame& frame = frames_[index];
  frame.used = ++clock_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++framesDrawn_;
  }
  // Emitted after the lock is released, so a directly connected slot may call framesDrawn()
  // without deadlock.
  Q_EMIT textureReady(frame.fbo->texture(), frame.attributes);
}

void RenderThread::showRequested(IGeoTexturePainter& painter, QSize size) {
  GeoTextureAttributes attributes{size.width(), size.height(), 0.0, 0.0, 0};
  const quint64 key = painter.requestedFrame(attributes);
  int index = cachedFrame(key, size);
  if (index >= 0) {
    // A picture drawn before answers this request as it is.
    frames_[index].attributes.request = attributes.request;
    handOver(index);
    wholePending_ = false;
    return;
  }
  // A 1600 x 1200 request is first drawn at 800 x 600, a quarter of the pixels. Painters without
  // margins get the full size at once.
  const QSize half = size / 2;
  const QSize first = half.isEmpty() || !painter.framesHaveMargins() ? size : half;
  index = frameToDrawInto(first);
  attributes = GeoTextureAttributes{first.width(), first.height(), 0.0, 0.0, 0};
  if (!draw(index, [&](unsigned fbo, unsigned texture) { return painter.paintWithAttributes(fbo, texture, attributes); }))
    return;
  frames_[index].attributes = attributes;
  handOver(index);
  wholePending_ = first != size;
}

void RenderThread::drawWhole(IGeoTexturePainter& painter, QSize size) {
  if (shown_ < 0 || frames_[shown_].fbo->size() == size) return;
  const GeoTextureAttributes shown = frames_[shown_].attributes;
  GeoTextureAttributes attributes{size.width(), size.height(), 0.0, 0.0, 0};
  const quint64 key = painter.requestedFrame(attributes);
  if (key == 0 || key != shown.key || attributes.request != shown.request) return;
  const int index = frameToDrawInto(size);
  if (!draw(index, [&](unsigned fbo, unsigned texture) { return painter.paintWithAttributes(fbo, texture, attributes); }))
    return;
  frames_[index].attributes = attributes;
  handOver(index);
}

void RenderThread::drawAhead(IGeoTexturePainter& painter, QSize size) {
  GeoTextureAttributes attributes{size.width(), size.height(), 0.0, 0.0, 0};
  const quint64 key = painter.frameAhead(attributes);
  if (key == 0 || cachedFrame(key, size) >= 0) return;
  const int index = frameToDrawInto(size);
  // Not handed over: the picture waits with its key, and showRequested finds it through
  // cachedFrame when it is asked for.
  if (draw(index, [&](unsigned fbo, unsigned texture) { return painter.paintAhead(fbo, texture, attributes); }))
    frames_[index].attributes = attributes;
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

  bool requested = false;
  while (waitForRequest(requested)) {
    const std::shared_ptr<IGeoTexturePainter> painter = painter_.lock();
    if (!painter) continue;
    if (requested) {
      showRequested(*painter, renderSize());
      // After a request the next free turns draw the whole frame, if one is owed, then the one
      // ahead; a new request goes before both.
      aheadPending_ = true;
    } else if (wholePending_) {
      // Cleared before drawing, so a failed draw is not tried again on every turn.
      wholePending_ = false;
      drawWhole(*painter, renderSize());
    } else if (aheadPending_) {
      aheadPending_ = false;
      drawAhead(*painter, renderSize());
    }
  }
  releaseOpenGl();
  // Our lock, taken once more after the last writes: see stopAndWait.
  std::lock_guard<std::mutex> lock(mutex_);
}

void RenderThread::premultiplyAlpha() {
  // Built on the first frame, in the render thread's context. After a failure the objects stay
  // set, so the build and its warning are not repeated, and frames pass unchanged.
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
  // A pixel (0.8, 0.4, 0.2) with alpha 0.5 becomes (0.4, 0.2, 0.1), alpha still 0.5.
  gl->glEnable(GL_BLEND);
  // colour = destination colour x destination alpha; alpha kept.
  gl->glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ZERO, GL_ONE);
  premultiplier_->bind();
  fullFrame_->bind();
  // Vertices 0, 1 and 2 lie at (-1, -1), (3, -1) and (-1, 3), so the visible square from -1 to 1
  // is inside the triangle.
  gl->glDrawArrays(GL_TRIANGLES, 0, 3);
  fullFrame_->release();
  premultiplier_->release();
  gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RenderThread::releaseOpenGl() {
  // The shader objects and framebuffers need the context current, so they go before doneCurrent()
  // and the context goes last.
  premultiplier_.reset();
  fullFrame_.reset();
  for (Frame& frame : frames_) delete frame.fbo;
  frames_.clear();
  context_->doneCurrent();
  delete context_;
  context_ = nullptr;
}

}  // namespace skelvane
