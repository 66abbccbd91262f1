/*
 * Declares the factory that hands out route collections through their interface, keeping the
 * concrete class from callers.
 */
#ifndef ZARVO_CORE_ROUTE_COLLECTION_FACTORY_H
#define ZARVO_CORE_ROUTE_COLLECTION_FACTORY_H

#include "core/IRouteCollectionFactory.h"

namespace zarvo::core {

class RouteCollectionFactory : public IRouteCollectionFactory {
 public:
  std::shared_ptr<IRouteCollection> Create() override;
};

}  // namespace zarvo::core

#endif
