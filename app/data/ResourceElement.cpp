/*
 * Holds the values one tile displays and keeps its active flag in step with the application's
 * chosen resolution. The flag is recomputed when the tag is set and again when the settings report
 * another resolution; without settings it stays false.
 */
#include "data/ResourceElement.h"

#include "base/ServiceRegistry.h"

namespace skelvane {

ResourceElement::ResourceElement(QObject* parent) : ResourceElement(ServiceRegistry::instance().appSettings(), parent) {}

ResourceElement::ResourceElement(std::shared_ptr<IAppSettings> settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  // With this as the receiver, Qt drops the connection when the element is destroyed, even though
  // the settings live on.
  if (settings_) connect(settings_.get(), &IAppSettings::resolutionChanged, this, &ResourceElement::onResolutionChanged);
}

void ResourceElement::setResoureName(const QString& value) {
  resoureName_ = value;
  Q_EMIT resoureNameChanged();
}

void ResourceElement::setDescription(const QString& value) {
  description_ = value;
  Q_EMIT descriptionChanged();
}

void ResourceElement::setImagePath(const QString& value) {
  if (imagePath_ == value) return;
  imagePath_ = value;
  Q_EMIT imagePathChanged();
}

void ResourceElement::setTag(int value) {
  // resolutionChanged only announces later changes, so a new tag has to be compared with the
  // current resolution here.
  if (settings_) setActive(value == settings_->resolution());
  tag_ = value;
  Q_EMIT tagChanged();
}

void ResourceElement::setPointNE(const QGeoCoordinate& value) {
  if (pointNE_ == value) return;
  pointNE_ = value;
  Q_EMIT pointNEChanged();
}

void ResourceElement::setPointSW(const QGeoCoordinate& value) {
  if (pointSW_ == value) return;
  pointSW_ = value;
  Q_EMIT pointSWChanged();
}

void ResourceElement::onResolutionChanged(int resolution) { setActive(resolution == tag_); }

void ResourceElement::setActive(bool value) {
  // A resolution change reaches all connected tiles; this guard keeps those whose state stays the
  // same from notifying QML.
  if (active_ == value) return;
  active_ = value;
  Q_EMIT activeChanged();
}

}  // namespace skelvane
