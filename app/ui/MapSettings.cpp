/*
 * Decides what the map draws with and carries the view position to the settings. A requested
 * provider is checked first; if it cannot draw, the default charts take its place and a note gives
 * the reason, while the request itself is still saved. Moves and zooms only restart one shared
 * timer, whose timeout writes the position. Type and label changes made here are not saved, only
 * signalled.
 */
#include "ui/MapSettings.h"

#include <cmath>

#include "base/DataPaths.h"
#include "base/ServiceRegistry.h"
#include "ui/MapTypes.h"

namespace skelvane {

namespace {
// The parameters every map plug-in is made with; each picks the names it
// knows. Service credentials are left out: the providers that would take them
// are not offered here, and secrets do not travel through QML.
QVariantMap pluginParameters(const QString& labelsFolder) {
  QVariantMap parameters;
  parameters.insert(QStringLiteral("mapbox.map_id"), QStringLiteral("mapbox.enterprise-boundaries-a0-v2"));
  parameters.insert(QStringLiteral("zarvomaps.tiles.folder"), labelsFolder);
  parameters.insert(QStringLiteral("zarvomaps.zoom.minzoom"), 3);
  parameters.insert(QStringLiteral("zarvomaps.zoom.maxzoom"), 10);
  return parameters;
}
}  // namespace

MapSettings::MapSettings() : MapSettings(ServiceRegistry::instance().appSettings()) {}

MapSettings::MapSettings(std::shared_ptr<IAppSettings> settings) : settings_(std::move(settings)) {
  // Backslashes become forward slashes before the folder goes into the plug-in parameters, so both
  // hold the same form.
  labelsFolder_ = dataFolderPath(QStringLiteral("tiles/")).replace(QLatin1Char('\\'), QLatin1Char('/'));
  parameters_ = pluginParameters(labelsFolder_);
  viewTimer_.setSingleShot(true);
  connect(&viewTimer_, &QTimer::timeout, this, &MapSettings::flushView);
  if (!settings_) return;
  connect(settings_.get(), &IAppSettings::mapProviderChanged, this, &MapSettings::onMapProviderChanged);
  connect(settings_.get(), &IAppSettings::mapTypeChanged, this, &MapSettings::onMapTypeChanged);
  connect(settings_.get(), &IAppSettings::showMapLabelsChanged, this, &MapSettings::onShowLabelsChanged);
  // Assigned directly, not through the setters, so that values just read do not start the timer
  // and get written back.
  zoom_ = settings_->zoom();
  center_ = QGeoCoordinate(settings_->latitude(), settings_->longitude());
  setProvider(settings_->mapProvider());
  // Must follow setProvider(), which sets the note that onMapTypeChanged() tests.
  onMapTypeChanged(settings_->mapType());
}

MapSettings::~MapSettings() {
  // A running timer means that the last move or zoom has not been written yet.
  if (viewTimer_.isActive()) flushView();
}

void MapSettings::setCenter(const QGeoCoordinate& value) {
  if (center_ == value) return;
  center_ = value;
  // Restarts a running timer, so a drag with many steps leads to one write, 1000 ms after the last
  // step.
  viewTimer_.start(kFlushDelayMs);
  Q_EMIT centerChanged();
}

void MapSettings::setZoom(double value) {
  if (!std::isnan(value) && !std::isnan(zoom_) && zoom_ == value) return;
  zoom_ = value;
  viewTimer_.start(kFlushDelayMs);
  Q_EMIT zoomChanged();
}

void MapSettings::flushView() {
  viewTimer_.stop();
  if (!settings_) return;
  settings_->setLatitude(center_.latitude());
  settings_->setLongitude(center_.longitude());
  settings_->setZoom(zoom_);
}

void MapSettings::setProvider(const QString& value) {
  // A provider that cannot draw here gives way to the offline charts, with a
  // note that says so; the user's choice stays stored.
  const QString problem = value.isEmpty() ? QString()
                          : !isMapProviderOffered(value)
                              ? QStringLiteral("The map \"%1\" cannot be shown on this system (its map service is "
                                               "not available offline here); showing the Zarvo charts instead.")
                                    .arg(value)
                              : mapProviderProblem(value);
  const bool offered = !value.isEmpty() && problem.isEmpty();
  const QString effective = offered ? value : defaultMapProvider();
  // Saves the request, not the effective provider. Choosing "here" with its plug-in installed
  // saves "here", sets the note and the type 0, and draws with "zarvomaps".
  if (settings_ && !value.isEmpty()) settings_->setMapProvider(value);
  setNote(problem);
  if (!offered) setType(0);
  // Comes after the note and type, which can change even when the effective provider stays the
  // same.
  if (provider_ == effective) return;
  provider_ = effective;
  // The label overlay belongs to the default charts: other providers get false, and a return to
  // the charts restores the stored choice. It is set before providerChanged, so handlers of that
  // signal read a matching value.
  setShowLabels(settings_ && effective == defaultMapProvider() ? settings_->showMapLabels() : false);
  Q_EMIT providerChanged();
}

void MapSettings::setType(int value) {
  if (type_ == value) return;
  type_ = value;
  Q_EMIT typeChanged();
}

void MapSettings::setShowLabels(bool value) {
  if (showLabels_ == value) return;
  showLabels_ = value;
  Q_EMIT showLabelsChanged();
}

void MapSettings::onMapTypeChanged(int mapType) {
  if (!note_.isEmpty()) return;  // the fallback charts have one type
  setType(mapType);
}

void MapSettings::onShowLabelsChanged(bool showLabels) {
  if (provider_ == defaultMapProvider()) setShowLabels(showLabels);
}

void MapSettings::setNote(const QString& text) {
  if (note_ == text) return;
  note_ = text;
  Q_EMIT noteChanged();
}

}  // namespace skelvane
