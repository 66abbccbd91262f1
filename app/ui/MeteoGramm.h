#pragma once

#include <QDateTime>
#include <QGeoCoordinate>
#include <QMutex>
#include <QQuickPaintedItem>
#include <functional>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IColorScaleBuilder.h"
#include "base/IDataServiceSession.h"
#include "base/IDepthData.h"
#include "base/IMeteoEntityAssistant.h"
#include "base/IWeatherLoader.h"
#include "ui/MeteogramData.h"
#include "ui/MeteogramPainter.h"

namespace skelvane {

class TimeLabelSequence;

// What a meteogram needs of the rest of the program.
struct MeteogramServices {
  std::shared_ptr<IAppSettings> settings;
  std::shared_ptr<IDataServiceSession> session;
  std::shared_ptr<IMeteoEntityAssistant> assistant;
  std::function<std::shared_ptr<IWeatherLoader>()> makeLoader;
  std::function<std::shared_ptr<IDepthData>()> makeDepthData;
  std::shared_ptr<IColorScaleBuilder> colorScaleBuilder;
  QString downloadFolder;
  MeteogramPainter::Images images;
  // The current UTC time.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

  // The program's services from the registry.
  static MeteogramServices fromRegistry();
};

// The forecast at one position over time: downloads its own point forecast
// for the picked position, keeps one sample per time step, answers the
// panel's questions about a step as texts and paints the diagram.
//
// Downloads run on the weather loader's thread, which reads the file and
// hands the samples over under the lock; every signal and property change
// reaches the GUI thread queued.
class MeteoGramm : public QQuickPaintedItem, public IWeatherLoaderCallback {
  Q_OBJECT
  Q_PROPERTY(QGeoCoordinate location READ location WRITE setLocation NOTIFY locationChanged)
  Q_PROPERTY(int stepMeteoNumber READ stepMeteoNumber WRITE setStepMeteoNumber)
  Q_PROPERTY(int stepWidth READ stepWidth NOTIFY stepWidthChanged)
  Q_PROPERTY(int totalWidth READ totalWidth NOTIFY totalWidthChanged)
  Q_PROPERTY(int visibleWidth READ visibleWidth WRITE setVisibleWidth NOTIFY visibleWidthChanged)
  Q_PROPERTY(bool tinyDevice READ tinyDevice WRITE setTinyDevice)
 public:
  static constexpr int kMinimumStepWidth = 20;

  explicit MeteoGramm(QQuickItem* parent = nullptr);
  MeteoGramm(MeteogramServices services, QQuickItem* parent = nullptr);
  ~MeteoGramm() override;

  QGeoCoordinate location() const { return location_; }
  void setLocation(const QGeoCoordinate& location);
  int stepMeteoNumber() const { return stepMeteoNumber_; }
  void setStepMeteoNumber(int step) { stepMeteoNumber_ = step; }
  int stepWidth() const { return stepWidth_; }
  int totalWidth() const { return totalWidth_; }
  int visibleWidth() const { return visibleWidth_; }
  void setVisibleWidth(int width);
  bool tinyDevice() const { return tinyDevice_; }
  void setTinyDevice(bool tiny) { tinyDevice_ = tiny; }

  Q_INVOKABLE void requestData();
  Q_INVOKABLE void loadTimeFrames(skelvane::TimeLabelSequence* timeFrames);
  Q_INVOKABLE void jumpToStep(int step);
  Q_INVOKABLE int getStepByTime(const QDateTime& date);
  Q_INVOKABLE void processClosing();
  Q_INVOKABLE QString getWindInfo(int step);
  Q_INVOKABLE QString getWindDirectionInfo(int step);
  Q_INVOKABLE QString getTempInfo(int step);
  Q_INVOKABLE QString getPrecipInfo(int step);
  Q_INVOKABLE QString getPressInfo(int step);
  Q_INVOKABLE QString getWaveDirectionInfo(int step);
  Q_INVOKABLE QString getWavePeriodInfo(int step);
  Q_INVOKABLE QString getWaveInfo(int step);
  Q_INVOKABLE QString getSSTInfo(int step);
  Q_INVOKABLE QString getStringInfoAboutSlide(int step);
  // The number of samples (the panel shows "no data" without any).
  Q_INVOKABLE int sampleCount();

  void paint(QPainter* painter) override;

  void onLoadingProgress(int current, int total) override;
  void onLoadingSucceeded(const std::string& path) override;
  void onLoadingFailed(const std::string& text) override;
  void onResourceSuggested(int resourceId) override;

  // The text of a failure when the active resolution has no forecast at the position.
  static const QString kNotCoveredText;
  static const QString kNoPositionText;

 Q_SIGNALS:
  void visibleWidthChanged();
  void totalWidthChanged();
  void stepWidthChanged();
  void locationChanged();
  void tinyDeviceChanged();
  void stepMeteoNumberChanged(int newValStepMeteoNumber);
  void contentGeometryChanged(int totalWidth, int stepWidth);
  void stepClicked(int step);
  void minMaxUpdated(float minTemp, float maxTemp, float minPressure, float maxPressure, int type, bool isExistTem,
                     bool isExistPres);
  void dataReady();
  void downloadFailed(QString error);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // What a download asks for; samples are reused only for an equal request
  // within the same UTC hour.
  struct Request {
    QGeoCoordinate location;
    int resource = -1;
    int durationHours = 0;
    int stepHours = 0;
    QDateTime hour;  // the UTC time of the request, cut to its hour
    bool sameAs(const Request& other) const;
  };

  Request currentRequest();
  void ensureLoader();
  // GUI thread: takes over a finished download's samples.
  void adoptSamples(quint64 download, const MeteogramData& data);
  void reportFailure(quint64 download, const QString& text);
  void updateStepWidth();
  QString text(int step, QString (MeteogramData::*method)(int) const);

  MeteogramServices services_;
  std::shared_ptr<IWeatherLoader> loader_;
  std::unique_ptr<MeteogramPainter> painter_;

  QGeoCoordinate location_;
  int stepMeteoNumber_ = 0;
  int stepWidth_ = kMinimumStepWidth;
  int totalWidth_ = 0;
  int visibleWidth_ = 0;
  bool tinyDevice_ = false;

  // GUI thread: the request of the download under way and of the samples.
  Request pending_;
  Request shown_;
  // The download whose reports count; reports of replaced downloads are dropped.
  std::atomic<quint64> download_{0};

  mutable QMutex mutex_;
  MeteogramData data_;
};

}  // namespace skelvane
