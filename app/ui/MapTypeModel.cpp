/*
 * Lists the map types that can be offered and turns a picked row into a stored provider and type
 * index. The way back is selectStoredRow(), which searches the table for the stored pair at
 * construction and whenever either half changes. Both directions meet in setSelectedMapId(), where
 * an unchanged row ends the round trip.
 */
#include "ui/MapTypeModel.h"

#include "base/ServiceRegistry.h"
#include "ui/MapTypes.h"

namespace skelvane {

MapTypeModel::MapTypeModel() : MapTypeModel(ServiceRegistry::instance().appSettings()) {}

MapTypeModel::MapTypeModel(std::shared_ptr<IAppSettings> settings) : settings_(std::move(settings)) {
  if (settings_) {
    connect(settings_.get(), &IAppSettings::mapProviderChanged, this, &MapTypeModel::onMapProviderChanged);
    connect(settings_.get(), &IAppSettings::mapTypeChanged, this, &MapTypeModel::onMapTypeChanged);
    showLabels_ = settings_->showMapLabels();
  }
  update();
  selectStoredRow();
}

void MapTypeModel::update() {
  elements_.clearOwned();
  const auto& table = mapTypeTable();
  // The id is the row in the full table, so ids can have gaps: with only the "osm" plug-in
  // installed, the list holds ids 0 and 11.
  for (int row = 0; row < static_cast<int>(table.size()); ++row)
    if (isMapProviderOffered(table[row].provider)) elements_.appendOwned(new MapTypeElement(table[row].caption, row));
  Q_EMIT dataChanged();
}

void MapTypeModel::setSelectedMapId(int value) {
  const auto& table = mapTypeTable();
  if (value < 0 || value >= static_cast<int>(table.size()) || value == selectedMapId_) return;
  // Set before the settings are written, so that a signal for the finished pair finds this row
  // already selected.
  selectedMapId_ = value;
  const MapTypeRow& row = table[value];
  if (settings_) {
    settings_->setMapType(row.typeIndex);
    settings_->setMapProvider(row.provider);
    if (labelOptionAvailable_ != row.labelsOption) {
      labelOptionAvailable_ = row.labelsOption;
      Q_EMIT labelOptionAvailableChanged();
    }
  }
  Q_EMIT selectedMapIdChanged();
}

void MapTypeModel::setShowLabels(bool value) {
  if (showLabels_ == value) return;
  showLabels_ = value;
  if (settings_) settings_->setShowMapLabels(value);
  Q_EMIT showLabelsChanged();
}

void MapTypeModel::selectStoredRow() {
  if (!settings_) return;
  const auto& table = mapTypeTable();
  const QString provider = settings_->mapProvider();
  const int type = settings_->mapType();
  // Searches the full table, so a stored type that is not listed can still be selected. Without a
  // match the selection stays as it was.
  for (int row = 0; row < static_cast<int>(table.size()); ++row) {
    if (table[row].provider == provider && table[row].typeIndex == type) {
      setSelectedMapId(row);
      return;
    }
  }
}

}  // namespace skelvane
