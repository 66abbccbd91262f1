#ifndef ZARVO_SAILROUTING_IWEATHER_STORAGE_H
#define ZARVO_SAILROUTING_IWEATHER_STORAGE_H

#include <cstdint>
#include <memory>

#include "sailrouting/IWeatherMap.h"

namespace zarvo::sail_routing {

// Hands out the map of a moment (Unix seconds); the area and the two values
// only pass to the map that is made.
class IWeatherStorage {
 public:
  virtual ~IWeatherStorage() = default;
  virtual std::shared_ptr<IWeatherMap> GetMap(std::int64_t time, const MapArea& area, double firstValue,
                                              double secondValue) = 0;
};

}  // namespace zarvo::sail_routing

#endif
