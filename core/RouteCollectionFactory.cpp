/*
 * Logs each call and returns a new, empty collection that is shared with nobody else yet.
 */
#include "core/RouteCollectionFactory.h"

#include "common/LogDebugMessage.h"
#include "core/RouteCollection.h"

namespace zarvo::core {

std::shared_ptr<IRouteCollection> RouteCollectionFactory::Create() {
  LogDebugMessage("RouteCollectionFactory::Create enter \n");
  return std::make_shared<RouteCollection>();
}

}  // namespace zarvo::core
