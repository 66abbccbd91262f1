/*
 * A route kept in one SharedList, which has to meet IRoute's promises on threads and indexes
 * because nothing is added around it.
 */
#ifndef ZARVO_CORE_BASE_ROUTE_H
#define ZARVO_CORE_BASE_ROUTE_H

#include "core/IRoute.h"
#include "core/SharedList.h"

namespace zarvo::core {

class BaseRoute : public IRoute {
 public:
  void Add(const std::shared_ptr<IRoutePoint>& point) override;
  void Clear() override;
  std::int32_t Count() const override;
  std::shared_ptr<IRoutePoint> Get(std::int32_t index) const override;

 private:
  SharedList<IRoutePoint> elements_;
};

}  // namespace zarvo::core

#endif
