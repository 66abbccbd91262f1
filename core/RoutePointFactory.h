/*
 * Declares the factory for RoutePoint. It repeats all three Create overloads because overriding
 * just some would hide the rest from callers of this class.
 */
#ifndef ZARVO_CORE_ROUTE_POINT_FACTORY_H
#define ZARVO_CORE_ROUTE_POINT_FACTORY_H

#include "core/IRoutePointFactory.h"

namespace zarvo::core {

class RoutePointFactory : public IRoutePointFactory {
 public:
  std::shared_ptr<IRoutePoint> Create(double latitude, double longitude, double course) override;
  std::shared_ptr<IRoutePoint> Create(double latitude, double longitude) override;
  std::shared_ptr<IRoutePoint> Create() override;
};

}  // namespace zarvo::core

#endif
