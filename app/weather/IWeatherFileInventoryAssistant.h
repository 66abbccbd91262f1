#pragma once

#include <memory>

#include "weather/IMeteoEntityAssistant.h"
#include "weather/IWeatherFile.h"

namespace skelvane {

// Builds, reads and writes the inventory sidecars of weather files.
class IWeatherFileInventoryAssistant {
 public:
  virtual ~IWeatherFileInventoryAssistant() = default;
};

class IWeatherFileInventoryAssistantFactory {
 public:
  virtual ~IWeatherFileInventoryAssistantFactory() = default;
  virtual std::shared_ptr<IWeatherFileInventoryAssistant> create(
      std::shared_ptr<IWeatherFileFactory> fileFactory, std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
