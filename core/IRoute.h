#ifndef ZARVO_CORE_IROUTE_H
#define ZARVO_CORE_IROUTE_H

#include <cstdint>
#include <memory>

#include "core/IRoutePoint.h"

namespace zarvo::core {

// An ordered list of shared route points, safe to change and read from
// several threads.
class IRoute {
 public:
  virtual ~IRoute() = default;
  virtual void Add(const std::shared_ptr<IRoutePoint>& point) = 0;
  virtual void Clear() = 0;
  virtual std::int32_t Count() const = 0;
  // The point at `index`, or null when it is negative or not below the count.
  virtual std::shared_ptr<IRoutePoint> Get(std::int32_t index) const = 0;
};

}  // namespace zarvo::core

#endif
