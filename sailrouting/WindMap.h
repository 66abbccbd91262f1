#ifndef ZARVO_SAILROUTING_WIND_MAP_H
#define ZARVO_SAILROUTING_WIND_MAP_H

#include <memory>

#include "sailrouting/BaseWeatherMap.h"
#include "sailrouting/GribReader.h"

namespace zarvo::sail_routing {

// One time step of the wind forecast. A record holds the wind speed (m/s)
// and the direction the wind comes from (degrees, in -270 to 90, not
// normalised), read from the grid cells of the 10-metre u and v components
// that hold the position; null where either component has no value there.
class WindMap : public BaseWeatherMap {
 public:
  WindMap(std::shared_ptr<GribCompound> compound, const MapArea& area, double firstValue, double secondValue);

  std::shared_ptr<IData> DataAt(double latitude, double longitude, std::int32_t reserved) override;

 private:
  std::shared_ptr<GribCompound> compound_;
};

}  // namespace zarvo::sail_routing

#endif
