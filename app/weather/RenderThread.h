#pragma once

#include <QSize>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "weather/GeoTextureAttributes.h"
#include "weather/IGeoTexturePainter.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

namespace skelvane {

// Draws weather frames off the GUI and scene-graph threads, in an OpenGL
// context of its own shared with the window's. A frame of a picture not drawn
// before comes first at half the render size (the map's own size, a quarter
// of the work), then whole: the whole frame only adds the margins that keep
// the map covered while it pans. Frames go into a few framebuffer objects:
// one handed over and not yet replaced on screen is never drawn into (see
// the texturesInUse function); the others keep frames drawn before, and
// the frame of the next step, drawn ahead while nothing is asked for, so that
// a frame asked for again is handed over at once. The painter is held weakly:
// the thread never keeps its surface alive.
//
// Memory: kFrames frames of the render size, colour only, 4 bytes a pixel
// (the map is drawn at twice its size each way: 16 bytes a pixel of the map a
// frame); one more for a moment when all are on their way to the screen.
class RenderThread : public QThread {
  Q_OBJECT
 public:
  // `texturesInUse` says whether a texture handed over may still be shown;
  // any thread may call it.
  RenderThread(QSize renderSize, std::weak_ptr<IGeoTexturePainter> painter,
               std::function<bool(unsigned)> texturesInUse);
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
  // Frames painted so far, handed over or drawn ahead (tests).
  int framesPainted() const;

  static constexpr int kFrames = 4;

 Q_SIGNALS:
  // Render thread; the framebuffer object stays valid until the next frame
  // after the following one.
  void textureReady(unsigned textureId, GeoTextureAttributes attributes);

 protected:
  void run() override;

 private:
  struct Frame {
    QOpenGLFramebufferObject* fbo = nullptr;
    GeoTextureAttributes attributes;
    // When it was last handed over or drawn: the oldest goes first.
    quint64 used = 0;
  };
  // Waits up to a second for a request, or not at all when a frame is to be
  // drawn ahead; false when stopped.
  bool waitForRequest(bool& requested);
  void showRequested(IGeoTexturePainter& painter, QSize size);
  // The whole frame of the picture shown at half size, unless another was
  // asked for meanwhile.
  void drawWhole(IGeoTexturePainter& painter, QSize size);
  void drawAhead(IGeoTexturePainter& painter, QSize size);
  // The frame holding the picture of `key` at `size`, -1 when none.
  int cachedFrame(quint64 key, QSize size) const;
  // A frame to draw into: one that may not be on screen, the oldest first;
  // its picture is forgotten.
  int frameToDrawInto(QSize size);
  bool mayBeShown(int index) const;
  // Draws into frame `index` with `paint`; false when nothing was drawn.
  template <typename Paint>
  bool draw(int index, Paint paint);
  void handOver(int index);
  // The size the GUI thread asked for last, at least one pixel.
  QSize renderSize() const;
  void releaseOpenGl();
  // The engine blends with straight alpha; the scene graph composites
  // premultiplied colours: each colour is multiplied by its alpha in place.
  void premultiplyAlpha();

  std::vector<Frame> frames_;
  std::function<bool(unsigned)> texturesInUse_;
  int shown_ = -1;
  quint64 clock_ = 0;
  // Render thread only: frames to draw before waiting again.
  bool wholePending_ = false;
  bool aheadPending_ = false;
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
  int framesPainted_ = 0;
};

}  // namespace skelvane
