#pragma once

#include <QString>
#include <memory>

#include "base/IMeteoEntityAssistant.h"
#include "base/IWeatherFile.h"
#include "base/WeatherFileInventory.h"

namespace skelvane {

// Builds inventories of weather files and reads and writes their sidecars.
class IWeatherFileInventoryAssistant {
 public:
  virtual ~IWeatherFileInventoryAssistant() = default;
  // Throws PatternLoadException, or InventoryBuildException when an
  // unreadable sidecar cannot be rebuilt from its weather file.
  virtual WeatherFileInventory load(const QString& sidecarPath) = 0;
  // Replaces the sidecar whole or not at all; throws InventorySaveException
  // when it cannot be written.
  virtual void save(const QString& sidecarPath, const WeatherFileInventory& inventory) = 0;
  // Throws InventoryBuildException for a missing or unreadable weather file.
  virtual WeatherFileInventory build(const QString& weatherFilePath) = 0;
  // The same from the file already opened (a view of it, which it moves to
  // its first step), without opening it again.
  virtual WeatherFileInventory buildFrom(const QString& weatherFilePath, IWeatherFile& file) = 0;
};

class IWeatherFileInventoryAssistantFactory {
 public:
  virtual ~IWeatherFileInventoryAssistantFactory() = default;
  virtual std::shared_ptr<IWeatherFileInventoryAssistant> create(
      std::shared_ptr<IWeatherFileFactory> fileFactory, std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
