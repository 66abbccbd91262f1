/*
 * Logs each call and returns a new BaseRoute behind the route interface.
 */
#include "core/RouteFactory.h"

#include "common/LogDebugMessage.h"
#include "core/BaseRoute.h"

namespace zarvo::core {

std::shared_ptr<IRoute> RouteFactory::Create() {
  LogDebugMessage("RouteFactory::Create enter \n");
  return std::make_shared<BaseRoute>();
}

}  // namespace zarvo::core
