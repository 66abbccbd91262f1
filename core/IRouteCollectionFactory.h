/*
 * Lets callers obtain a shared route collection without depending on the class that implements it.
 */
#ifndef ZARVO_CORE_IROUTE_COLLECTION_FACTORY_H
#define ZARVO_CORE_IROUTE_COLLECTION_FACTORY_H

#include <memory>

#include "core/IRouteCollection.h"

namespace zarvo::core {

class IRouteCollectionFactory {
 public:
  virtual ~IRouteCollectionFactory() = default;
  virtual std::shared_ptr<IRouteCollection> Create() = 0;
};

}  // namespace zarvo::core

#endif
