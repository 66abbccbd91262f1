#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace skelvane {

// A zarvoParse file handle, borrowed.
using GribFileHandle = void*;

// Ties the drawable entities to GRIB fields (meteo ids). Stateless.
class IMeteoEntityAssistant {
 public:
  virtual ~IMeteoEntityAssistant() = default;
  // The entities 1 to 20, ascending, that the file holds.
  virtual std::vector<int> meteoEntitiesInFile(GribFileHandle file) const = 0;
  virtual int meteoEntityOf(uint64_t meteoId) const = 0;
  virtual QString meteoEntityName(int entity) const = 0;
  // The file's ids that make up the entity; empty when the file lacks it.
  virtual std::vector<uint64_t> meteoIdsInFile(GribFileHandle file, int entity) const = 0;
  // The ids to ask the forecast-data service for.
  virtual std::vector<uint64_t> meteoIdsToRequest(int entity) const = 0;
};

class IMeteoEntityAssistantFactory {
 public:
  virtual ~IMeteoEntityAssistantFactory() = default;
  virtual std::shared_ptr<IMeteoEntityAssistant> create() = 0;
};

}  // namespace skelvane
