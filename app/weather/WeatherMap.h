#pragma once

#include <QDateTime>
#include <QGeoCoordinate>
#include <QQuickItem>
#include <QTime>
#include <QTimer>
#include <QVector>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDepthData.h"
#include "base/IWeatherCache.h"
#include "base/IWeatherFile.h"
#include "weather/IPaintNodeProvider.h"
#include "weather/IWeatherViewport.h"

namespace skelvane {

class WeatherSurface;

// The weather layer over the chart: the active entity's file from the cache,
// drawn by a weather surface, stepped by a slide show and read under a point.
class WeatherMap : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QString time READ time NOTIFY timeChanged)
  Q_PROPERTY(QString date READ date NOTIFY dateChanged)
  Q_PROPERTY(QGeoCoordinate center READ center WRITE setCenter NOTIFY centerChanged)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  // The user's weather opacity in percent.
  Q_PROPERTY(int weatherOpacity READ weatherOpacity NOTIFY weatherOpacityChanged)
  // True while the picture of another file, entity or setting has been on
  // its way for more than half a second.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
 public:
  explicit WeatherMap(QQuickItem* parent = nullptr);
  ~WeatherMap() override;

  QString time() const { return time_; }
  QString date() const { return date_; }
  QGeoCoordinate center() const { return center_; }
  void setCenter(const QGeoCoordinate& center);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  int weatherOpacity() const { return settings_ ? settings_->weatherOpacity() : 100; }
  bool busy() const { return busy_; }

  Q_INVOKABLE void play();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void nextFrame();
  Q_INVOKABLE void previousFrame();
  Q_INVOKABLE void jumpToFrame(int frame);
  Q_INVOKABLE QString weatherValue(const QGeoCoordinate& coordinate) const;
  // Frames drawn so far by the surface, and the step shown (tests).
  Q_INVOKABLE int framesDrawn() const;
  // The step the next frame shows, -1 without a file (tests).
  int requestedFrame() const;
  // Makes each frame take `milliseconds` longer to draw (tests of slow frames).
  void delayFrames(int milliseconds);
  // Engine converters made to place the frames under the view (tests).
  int geoConvertersMade() const;
  // The step of the picture on screen, -1 without one (tests).
  Q_INVOKABLE int currentFrame() const { return shownFile_ ? shownFile_->currentIndex() : -1; }

  // Shows a file directly, as the cache would (also for tests), at `step`
  // (the first when the file has no such step).
  void openWeatherFile(const QString& path, int step = 0);
  void closeWeatherFile();

 Q_SIGNALS:
  void timeChanged();
  void dateChanged();
  void centerChanged();
  void zoomChanged();
  void weatherOpacityChanged();
  void busyChanged();
  void fileOpened(QVector<QDateTime> timeLabels);
  void fileClosed();
  void frameRendered(int frameIndex);
  void slideShowStarted();
  void slideShowStopped();
  void weatherChanged();

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void releaseResources() override;

 private Q_SLOTS:
  // A frame of `step` (-1: no file) answering request `request` is ready.
  void onCachedSurfaceContentUpdated(int step, quint64 request);
  void onNewPictureRequested(quint64 request);
  void onBusyTimeout();
  void onSlideShowTimeout();
  void onMeteoEntityChanged(int entity);
  void onResolutionChanged(int resolution);
  void onUnitValueChanged(int type, int unit);
  void onCacheUpdated();

 private:
  // Shows the entity's file of the cache; `keptPath`, when it is that file
  // again, opens at `keptStep`.
  void selectWeatherFile(int entity, const QString& keptPath = QString(), int keptStep = 0);
  void playFromCurrentStep();
  bool hasSeveralSteps() const;
  void updateCaptions();
  void releaseSurface();
  int slideShowPeriodMs() const;
  // Hands the open file and the entity to the surface; the picture shown
  // stays until their first frame is ready.
  void showOnSurface();
  // Closes the open file without touching the surface.
  void dropWeatherFile();
  // The picture of `step` (-1: none) of the open file, or of the file shown
  // before it, is presented: captions and readouts follow it.
  void publishShownStep(int step, bool ofOpenFile);
  // Forgets the shown file, closing it unless it is the open one.
  void letGoOfShownFile();
  void setBusy(bool busy);

  std::shared_ptr<IDepthData> depthData_;
  std::shared_ptr<WeatherSurface> surface_;
  std::shared_ptr<IWeatherFile> weatherFile_;
  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IWeatherCache> cache_;
  QTimer slideShowTimer_;
  QTimer busyTimer_;
  bool busy_ = false;
  // The last new picture asked of the surface, and the first frame that shows
  // the open file: frames of older requests show another file, whose step
  // numbers mean nothing for this one.
  quint64 lastRequest_ = 0;
  quint64 fileRequest_ = 0;
  // The entity handed to the surface with the open file.
  int fileEntity_ = 0;
  // The file and entity of the picture on screen, at the step of that
  // picture: the captions and the values under the picker read them, so they
  // change when the picture does, never before. Set when a frame is
  // presented (at once without a surface: nothing is drawn then).
  std::shared_ptr<IWeatherFile> shownFile_;
  int shownEntity_ = 0;
  QTime stepTime_;
  bool playing_ = false;
  QGeoCoordinate center_{0.0, 0.0};
  double zoom_ = 10.0;
  int entity_ = 0;
  // The path of the file shown; empty without one.
  QString shownPath_;
  QString time_;
  QString date_;
};

}  // namespace skelvane
