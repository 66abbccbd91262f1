#ifndef ZARVO_CORE_IROUTE_POINT_FACTORY_H
#define ZARVO_CORE_IROUTE_POINT_FACTORY_H

#include <memory>

#include "core/IRoutePoint.h"

namespace zarvo::core {

// Makes route points owned by a shared pointer from the start, so that they
// can hand out references to themselves and become parents.
class IRoutePointFactory {
 public:
  virtual ~IRoutePointFactory() = default;
  virtual std::shared_ptr<IRoutePoint> Create(double latitude, double longitude, double course) = 0;
  // Course 0.
  virtual std::shared_ptr<IRoutePoint> Create(double latitude, double longitude) = 0;
  // At latitude 0, longitude 0, course 0.
  virtual std::shared_ptr<IRoutePoint> Create() = 0;

  std::shared_ptr<IRoutePoint> CreateWithCourse(double latitude, double longitude, double course) {
    return Create(latitude, longitude, course);
  }
};

}  // namespace zarvo::core

#endif
