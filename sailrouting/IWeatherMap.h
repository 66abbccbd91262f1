#ifndef ZARVO_SAILROUTING_IWEATHER_MAP_H
#define ZARVO_SAILROUTING_IWEATHER_MAP_H

#include <cstdint>
#include <memory>

#include "sailrouting/IData.h"

namespace zarvo::sail_routing {

// An area in thousandths of a degree.
struct MapArea {
  std::int32_t north = 0;
  std::int32_t east = 0;
  std::int32_t south = 0;
  std::int32_t west = 0;
};

// One moment of the world (the depth mask, or one time step of the wind
// forecast) answering for positions. Safe to share between threads once
// loaded: every answer is a new record.
class IWeatherMap {
 public:
  virtual ~IWeatherMap() = default;
  virtual void Load() = 0;
  // The record at a position in degrees, or null where the map has none; the
  // third argument is unused (callers pass 0).
  virtual std::shared_ptr<IData> DataAt(double latitude, double longitude, std::int32_t reserved) = 0;
  virtual MapArea Area() const = 0;
  virtual double FirstValue() const = 0;
  virtual double SecondValue() const = 0;
};

}  // namespace zarvo::sail_routing

#endif
