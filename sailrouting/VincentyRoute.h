#ifndef ZARVO_SAILROUTING_VINCENTY_ROUTE_H
#define ZARVO_SAILROUTING_VINCENTY_ROUTE_H

#include <cstdint>
#include <memory>

#include "core/IRoute.h"

namespace zarvo::sail_routing {

// A route whose points follow the geodesics between the points of a source
// route, `step` metres apart. Built once at construction from new points
// (none shared with the source); Add and Clear later change only this route.
class VincentyRoute : public core::IRoute {
 public:
  VincentyRoute(std::shared_ptr<core::IRoute> source, std::int32_t step);

  void Add(const std::shared_ptr<core::IRoutePoint>& point) override;
  void Clear() override;
  std::int32_t Count() const override;
  std::shared_ptr<core::IRoutePoint> Get(std::int32_t index) const override;

 private:
  void Build();
  void AddLeg(const core::IRoutePoint& from, const core::IRoutePoint& to);

  std::shared_ptr<core::IRoute> source_;
  std::int32_t step_;
  std::shared_ptr<core::IRoute> inner_;
};

}  // namespace zarvo::sail_routing

#endif
