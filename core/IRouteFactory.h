/*
 * Lets callers obtain a shared route without naming the class behind it.
 */
#ifndef ZARVO_CORE_IROUTE_FACTORY_H
#define ZARVO_CORE_IROUTE_FACTORY_H

#include <memory>

#include "core/IRoute.h"

namespace zarvo::core {

class IRouteFactory {
 public:
  virtual ~IRouteFactory() = default;
  virtual std::shared_ptr<IRoute> Create() = 0;
};

}  // namespace zarvo::core

#endif
