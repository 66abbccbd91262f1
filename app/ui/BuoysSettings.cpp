/*
 * Keeps a copy of the stored buoy visibility in step with the settings, in both directions;
 * without settings the copy works alone.
 */
#include "ui/BuoysSettings.h"

#include "base/ServiceRegistry.h"

namespace skelvane {

BuoysSettings::BuoysSettings() : BuoysSettings(ServiceRegistry::instance().appSettings()) {}

BuoysSettings::BuoysSettings(std::shared_ptr<IAppSettings> settings) : settings_(std::move(settings)) {
  if (!settings_) return;
  active_ = settings_->buoysShown();
  connect(settings_.get(), &IAppSettings::buoysVisibilityChanged, this, &BuoysSettings::onActiveChanged);
}

void BuoysSettings::setActive(bool value) {
  if (active_ == value) return;
  // Set before the settings are written, so a change signal coming back ends at the check above.
  active_ = value;
  if (settings_) settings_->setBuoysShown(value);
  Q_EMIT activeChanged();
}

void BuoysSettings::setUserBuoysRequest(bool value) {
  if (settings_) settings_->setUserBuoysRequest(value);
}

}  // namespace skelvane
