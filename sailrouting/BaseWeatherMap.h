#ifndef ZARVO_SAILROUTING_BASE_WEATHER_MAP_H
#define ZARVO_SAILROUTING_BASE_WEATHER_MAP_H

#include "sailrouting/IWeatherMap.h"

namespace zarvo::sail_routing {

// Keeps the area and the two values a map was made with.
class BaseWeatherMap : public IWeatherMap {
 public:
  BaseWeatherMap(const MapArea& area, double firstValue, double secondValue)
      : area_(area), firstValue_(firstValue), secondValue_(secondValue) {}

  void Load() override {}
  MapArea Area() const override { return area_; }
  double FirstValue() const override { return firstValue_; }
  double SecondValue() const override { return secondValue_; }

 private:
  MapArea area_;
  double firstValue_;
  double secondValue_;
};

}  // namespace zarvo::sail_routing

#endif
