/*
 * Declares the factory through which callers obtain routes without naming BaseRoute.
 */
#ifndef ZARVO_CORE_ROUTE_FACTORY_H
#define ZARVO_CORE_ROUTE_FACTORY_H

#include "core/IRouteFactory.h"

namespace zarvo::core {

class RouteFactory : public IRouteFactory {
 public:
  std::shared_ptr<IRoute> Create() override;
};

}  // namespace zarvo::core

#endif
