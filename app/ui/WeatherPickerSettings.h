#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QTimer>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// Position and visibility of the weather picker's flag. The position is
// written to the settings once it has rested for a second, and when the
// object goes.
class WeatherPickerSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QGeoCoordinate coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
 public:
  WeatherPickerSettings();
  explicit WeatherPickerSettings(std::shared_ptr<IAppSettings> settings);
  ~WeatherPickerSettings() override;

  QGeoCoordinate coordinate() const { return coordinate_; }
  void setCoordinate(const QGeoCoordinate& value);
  bool active() const { return active_; }

 public Q_SLOTS:
  void onActiveChanged(bool active);
  void onStartCoordinateFlushTimer() { timer_.start(kFlushDelayMs); }
  void onCoordinateFlushTimeout();

 Q_SIGNALS:
  void coordinateChanged();
  void activeChanged();
  void startCoordinateFlushTimer();

 private:
  static constexpr int kFlushDelayMs = 1000;
  std::shared_ptr<IAppSettings> settings_;
  QGeoCoordinate coordinate_;
  bool active_ = false;
  QTimer timer_;
};

}  // namespace skelvane
