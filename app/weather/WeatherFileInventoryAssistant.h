#pragma once

#include "base/IWeatherFileInventoryAssistant.h"

namespace skelvane {

// Sidecars: JSON "Version" "6.0" beside each downloaded weather file, named as
// the file with "property" appended. Times are kept in UTC; files are written
// whole or not at all; a sidecar that is not JSON is rebuilt from its file.
class WeatherFileInventoryAssistant : public IWeatherFileInventoryAssistant {
 public:
  WeatherFileInventoryAssistant(std::shared_ptr<IWeatherFileFactory> fileFactory,
                                std::shared_ptr<IMeteoEntityAssistant> assistant);

  WeatherFileInventory load(const QString& sidecarPath) override;
  void save(const QString& sidecarPath, const WeatherFileInventory& inventory) override;
  WeatherFileInventory build(const QString& weatherFilePath) override;
  WeatherFileInventory buildFrom(const QString& weatherFilePath, IWeatherFile& file) override;

 private:
  WeatherFileInventory rebuild(const QString& sidecarPath);
  static void resolveWeatherPath(WeatherFileInventory& inventory);

  std::shared_ptr<IWeatherFileFactory> fileFactory_;
  std::shared_ptr<IMeteoEntityAssistant> assistant_;
};

class WeatherFileInventoryAssistantFactory : public IWeatherFileInventoryAssistantFactory {
 public:
  std::shared_ptr<IWeatherFileInventoryAssistant> create(std::shared_ptr<IWeatherFileFactory> fileFactory,
                                                         std::shared_ptr<IMeteoEntityAssistant> assistant) override;
};

}  // namespace skelvane
