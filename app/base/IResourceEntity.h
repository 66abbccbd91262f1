#pragma once

#include <QString>
#include <vector>

#include "base/GeoRegion.h"

namespace skelvane {

// One entry of the data service's catalogue. Entries never change after they
// are made, so any thread may read them.
class IResourceEntity {
 public:
  virtual ~IResourceEntity() = default;
  virtual int id() const = 0;
  // Title, a colon, details (which may hold "&deg;").
  virtual QString description() const = 0;
  virtual GeoPoint pointNE() const = 0;
  virtual GeoPoint pointSW() const = 0;
  // Grid steps in thousandths of a degree.
  virtual int latitudeStep() const = 0;
  virtual int longitudeStep() const = 0;
  // The forecast length in hours.
  virtual int framesCount() const = 0;
  // Hours between forecast steps.
  virtual int timeStep() const = 0;
  // The entry may be listed to the user and chosen.
  virtual bool isInteractive() const = 0;
  virtual int extraValue() const = 0;
  // The meteo entities the entry offers.
  virtual std::vector<int> meteoEntities() const = 0;
};

}  // namespace skelvane
