#ifndef ZARVO_CORE_CORE_FACTORY_REGISTRY_H
#define ZARVO_CORE_CORE_FACTORY_REGISTRY_H

#include <memory>

#include "core/IBinaryResourceFactory.h"
#include "core/IRouteCollectionFactory.h"
#include "core/IRouteFactory.h"
#include "core/IRoutePointFactory.h"

namespace zarvo::core {

// The process-wide factories of the core, built on first use. Each library
// that compiles the core keeps its own registry.
class CoreFactoryRegistry {
 public:
  static const CoreFactoryRegistry& Instance();

  std::shared_ptr<IBinaryResourceFactory> GetBinaryResourceFactory() const { return binaryResources_; }
  std::shared_ptr<IRouteCollectionFactory> GetRouteCollectionFactory() const { return routeCollections_; }
  std::shared_ptr<IRouteFactory> GetRouteFactory() const { return routes_; }
  std::shared_ptr<IRoutePointFactory> GetRoutePointFactory() const { return routePoints_; }

 private:
  CoreFactoryRegistry() = default;
  void Build();

  std::shared_ptr<IBinaryResourceFactory> binaryResources_;
  std::shared_ptr<IRouteCollectionFactory> routeCollections_;
  std::shared_ptr<IRouteFactory> routes_;
  std::shared_ptr<IRoutePointFactory> routePoints_;
};

}  // namespace zarvo::core

#endif
