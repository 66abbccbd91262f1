/*
 * Mirrors the flag's position and visibility from the application settings and writes a changed
 * position back with a delay. Each change restarts a single-shot timer, so a drag ends in one
 * write instead of one per movement. Visibility only flows in from the settings.
 */
#include "ui/WeatherPickerSettings.h"

#include "base/ServiceRegistry.h"

namespace skelvane {

WeatherPickerSettings::WeatherPickerSettings()
    : WeatherPickerSettings(ServiceRegistry::instance().appSettings()) {}

WeatherPickerSettings::WeatherPickerSettings(std::shared_ptr<IAppSettings> settings)
    : settings_(std::move(settings)) {
  timer_.setSingleShot(true);
  // Without settings nothing is connected, so the timer never starts through the signal and
  // changes stay in this object.
  if (!settings_) return;
  coordinate_ = QGeoCoordinate(settings_->flagLatitude(), settings_->flagLongitude());
  active_ = settings_->flagShown();
  connect(settings_.get(), &IAppSettings::weatherPickerVisibilityChanged, this,
          &WeatherPickerSettings::onActiveChanged);
  connect(&timer_, &QTimer::timeout, this, &WeatherPickerSettings::onCoordinateFlushTimeout);
  connect(this, &WeatherPickerSettings::startCoordinateFlushTimer, this,
          &WeatherPickerSettings::onStartCoordinateFlushTimer);
}

WeatherPickerSettings::~WeatherPickerSettings() {
  // A position dragged just before the window closed is kept, not lost.
  if (timer_.isActive()) onCoordinateFlushTimeout();
}

void WeatherPickerSettings::setCoordinate(const QGeoCoordinate& value) {
  if (coordinate_ == value) return;
  coordinate_ = value;
  Q_EMIT coordinateChanged();
  Q_EMIT startCoordinateFlushTimer();
}

void WeatherPickerSettings::onActiveChanged(bool active) {
  if (active_ == active) return;
  active_ = active;
  Q_EMIT activeChanged();
}

void WeatherPickerSettings::onCoordinateFlushTimeout() {
  // The destructor also calls this directly while the timer is still running.
  timer_.stop();
  if (!settings_) return;
  settings_->setFlagLatitude(coordinate_.latitude());
  settings_->setFlagLongitude(coordinate_.longitude());
}

}  // namespace skelvane
