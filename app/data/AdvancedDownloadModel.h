#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"

namespace skelvane {

// The custom-download page's model: forecast length and step of the active
// resolution, time labels of the range slider, favourite file names.
class AdvancedDownloadModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(int forecastDuration READ forecastDuration NOTIFY forecastDurationChanged)
  Q_PROPERTY(int forecastStep READ forecastStep NOTIFY forecastStepChanged)
 public:
  using Clock = std::function<QDateTime()>;

  explicit AdvancedDownloadModel(QObject* parent = nullptr);
  AdvancedDownloadModel(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                        Clock clock = {}, QObject* parent = nullptr);

  int forecastDuration() const { return forecastDuration_; }
  int forecastStep() const { return forecastStep_; }

  Q_INVOKABLE void update();
  Q_INVOKABLE QString forecastHourToTimeLabel(int forecastHour) const;
  Q_INVOKABLE QString getDefaultFavouritesFileName() const;
  // The favourite's path in the favourites folder; empty for a name that is
  // not a plain file name (separators, "." or "..").
  Q_INVOKABLE QString getAbsolutePath(const QString& fileName) const;

 Q_SIGNALS:
  void forecastDurationChanged();
  void forecastStepChanged();

 private:
  QDateTime now() const;

  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IDataServiceSession> session_;
  Clock clock_;
  int forecastDuration_ = 240;
  int forecastStep_ = 6;
};

}  // namespace skelvane
