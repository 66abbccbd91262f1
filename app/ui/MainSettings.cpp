/*
 * Mirrors the display settings for QML and keeps both sides in step. A change from the view goes
 * through writeThrough() into the mirror, then the shared settings, then the change signal.
 * Opacity and buoy visibility can also change in the settings themselves; their slots update the
 * mirror and signal, without writing back. With no settings object the setters still work on the
 * mirror alone.
 */
#include "ui/MainSettings.h"

#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {
// Stores a differing value, passes it on and signals; an equal value does nothing.
template <typename T, typename Store, typename Signal>
void writeThrough(T& mirror, T value, Store store, Signal signal) {
  if (mirror == value) return;
  // Set before store(): if the settings answer with their own signal, the slot finds an equal
  // value and stops. For an opacity going from 80 to 50, the view then gets one
  // weatherOpacityChanged, not two.
  mirror = value;
  store(value);
  signal();
}
}  // namespace

MainSettings::MainSettings() : MainSettings(ServiceRegistry::instance().appSettings()) {}

MainSettings::MainSettings(std::shared_ptr<IAppSettings> settings) : settings_(std::move(settings)) {
  // Without settings the member defaults from the header stay in force.
  if (!settings_) return;
  legend_ = settings_->legendShown();
  isobars_ = settings_->isobarsShown();
  weatherPicker_ = settings_->flagShown();
  buoy_ = settings_->buoysShown();
  animationSpeed_ = settings_->animationSpeed();
  saveDays_ = settings_->gribFilesDuration();
  weatherOpacity_ = settings_->weatherOpacity();
  connect(settings_.get(), &IAppSettings::weatherOpacityChanged, this, &MainSettings::onWeatherOpacityChanged);
  connect(settings_.get(), &IAppSettings::buoysVisibilityChanged, this, &MainSettings::onBuoysVisibilityChanged);
}

void MainSettings::setLegend(bool value) {
  writeThrough(legend_, value, [this](bool v) { if (settings_) settings_->setLegendShown(v); },
               [this] { Q_EMIT legendChanged(); });
}

void MainSettings::setIsobars(bool value) {
  writeThrough(isobars_, value, [this](bool v) { if (settings_) settings_->setIsobarsShown(v); },
               [this] { Q_EMIT isobarsChanged(); });
}

void MainSettings::setWeatherPicker(bool value) {
  writeThrough(weatherPicker_, value, [this](bool v) { if (settings_) settings_->setFlagShown(v); },
               [this] { Q_EMIT weatherPickerChanged(); });
}

void MainSettings::setBuoy(bool value) {
  writeThrough(buoy_, value,
               [this](bool v) {
                 if (!settings_) return;
                 // The request flag is set to true for hiding as well as for showing, and before
                 // the visibility is written.
                 settings_->setUserBuoysRequest(true);
                 settings_->setBuoysShown(v);
               },
               [this] { Q_EMIT buoyChanged(); });
}

void MainSettings::setAnimationSpeed(int value) {
  writeThrough(animationSpeed_, value, [this](int v) { if (settings_) settings_->setAnimationSpeed(v); },
               [this] { Q_EMIT animationSpeedChanged(); });
}

void MainSettings::setSaveDays(int value) {
  writeThrough(saveDays_, value, [this](int v) { if (settings_) settings_->setGribFilesDuration(v); },
               [this] { Q_EMIT saveDaysChanged(); });
}

void MainSettings::setWeatherOpacity(int value) {
  writeThrough(weatherOpacity_, value, [this](int v) { if (settings_) settings_->setWeatherOpacity(v); },
               [this] { Q_EMIT weatherOpacityChanged(); });
}

void MainSettings::onBuoysVisibilityChanged(bool buoy) {
  // Ends the echo of setBuoy(), whose mirror already holds the new value.
  if (buoy_ == buoy) return;
  buoy_ = buoy;
  Q_EMIT buoyChanged();
}

void MainSettings::onWeatherOpacityChanged(int opacity) {
  if (weatherOpacity_ == opacity) return;
  weatherOpacity_ = opacity;
  Q_EMIT weatherOpacityChanged();
}

}  // namespace skelvane
