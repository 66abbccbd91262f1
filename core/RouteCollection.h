/*
 * A route collection backed by a mutex-guarded list that shares ownership, so a route stays alive
 * at least while it is listed.
 */
#ifndef ZARVO_CORE_ROUTE_COLLECTION_H
#define ZARVO_CORE_ROUTE_COLLECTION_H

#include "core/IRouteCollection.h"
#include "core/SharedList.h"

namespace zarvo::core {

class RouteCollection : public IRouteCollection {
 public:
  void Add(const std::shared_ptr<IRoute>& route) override;
  void Clear() override;
  std::int32_t Count() const override;
  std::shared_ptr<IRoute> Get(std::int32_t index) const override;

 private:
  SharedList<IRoute> elements_;
};

}  // namespace zarvo::core

#endif
