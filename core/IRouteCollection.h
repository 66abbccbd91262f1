#ifndef ZARVO_CORE_IROUTE_COLLECTION_H
#define ZARVO_CORE_IROUTE_COLLECTION_H

#include <cstdint>
#include <memory>

#include "core/IRoute.h"

namespace zarvo::core {

// An ordered list of shared routes, safe to change and read from several
// threads.
class IRouteCollection {
 public:
  virtual ~IRouteCollection() = default;
  virtual void Add(const std::shared_ptr<IRoute>& route) = 0;
  virtual void Clear() = 0;
  virtual std::int32_t Count() const = 0;
  // The route at `index`, or null when it is negative or not below the count.
  virtual std::shared_ptr<IRoute> Get(std::int32_t index) const = 0;
};

}  // namespace zarvo::core

#endif
