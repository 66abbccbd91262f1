#pragma once

#include <QSize>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "weather/GeoTextureAttributes.h"
#include "weather/IGeoTexturePainter.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

namespace skelvane {

// Draws weather frames off the GUI and scene-graph threads, in an OpenGL
// context of its own shared with the window's, into two framebuffer objects
// that take turns: the finished one is handed over while the next frame is
// drawn into the other. The painter is held weakly: the thread never keeps
// its surface alive.
class RenderThread : public QThread {
  Q_OBJECT
 public:
  RenderThread(QSize renderSize, std::weak_ptr<IGeoTexturePainter> painter);
  // Stops and joins the thread first.
  ~RenderThread() override;

  // Scene-graph thread, with the window's context released.
  void createContext(QOpenGLContext* windowContext);
  // GUI thread, after createContext.
  void createOffscreenSurface();
  void requestFrame();
  void resizeAndRequestFrame(QSize size);
  // Ends the loop after the frame in progress and waits for the thread.
  void stopAndWait();
  // Frames handed over so far (tests).
  int framesDrawn() const;

 Q_SIGNALS:
  // Render thread; the framebuffer object stays valid until the next frame
  // after the following one.
  void textureReady(unsigned textureId, GeoTextureAttributes attributes);

 protected:
  void run() override;
  virtual bool renderTexture(GeoTextureAttributes& attributes);

 private:
  // Waits up to a second for a request; false when stopped.
  bool waitForRequest(bool& requested);
  // The size the GUI thread asked for last, at least one pixel.
  QSize renderSize() const;
  void releaseOpenGl();
  // The engine blends with straight alpha; the scene graph composites
  // premultiplied colours: each colour is multiplied by its alpha in place.
  void premultiplyAlpha();

  QOpenGLFramebufferObject* renderFbo_ = nullptr;
  QOpenGLFramebufferObject* displayFbo_ = nullptr;
  QOffscreenSurface* surface_ = nullptr;
  QOpenGLContext* context_ = nullptr;
  std::unique_ptr<QOpenGLShaderProgram> premultiplier_;
  std::unique_ptr<QOpenGLVertexArrayObject> fullFrame_;
  std::weak_ptr<IGeoTexturePainter> painter_;
  // Guards what the GUI thread hands to the render thread. The standard
  // mutex rather than Qt's: its locks are the ones ThreadSanitizer sees.
  mutable std::mutex mutex_;
  std::condition_variable condition_;
  QSize renderSize_;
  bool stop_ = false;
  bool frameRequested_ = false;
  int framesDrawn_ = 0;
};

}  // namespace skelvane
