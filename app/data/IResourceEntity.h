#pragma once

#include <QString>

#include "data/GeoRegion.h"

namespace skelvane {

// One entry of the data service's catalogue.
class IResourceEntity {
 public:
  virtual ~IResourceEntity() = default;
  virtual int id() const = 0;
  // Title, a colon, details (which may hold "&deg;").
  virtual QString description() const = 0;
  virtual GeoPoint pointNE() const = 0;
  virtual GeoPoint pointSW() const = 0;
};

}  // namespace skelvane
