#include "sailrouting/VincentyRoute.h"

#include <cmath>
#include <utility>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/Geodesy.h"

namespace zarvo::sail_routing {

VincentyRoute::VincentyRoute(std::shared_ptr<core::IRoute> source, std::int32_t step)
    : source_(std::move(source)),
      step_(step),
      inner_(core::CoreFactoryRegistry::Instance().GetRouteFactory()->Create()) {
  Build();
}

void VincentyRoute::Build() {
  const std::int32_t count = source_ ? source_->Count() : 0;
  std::shared_ptr<core::IRoutePoint> previous;
  for (std::int32_t i = 0; i < count; ++i) {
    std::shared_ptr<core::IRoutePoint> point = source_->Get(i);
    if (!point) {
      continue;
    }
    if (previous) {
      AddLeg(*previous, *point);
    }
    previous = std::move(point);
  }
  if (previous) {
    inner_->Add(core::CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(previous->Latitude(),
                                                                                     previous->Longitude()));
  }
}

// The leg's first point, then one point every step along successive geodesics
// towards the leg's end, each with the initial azimuth towards that end. A
// step of 0 or less (or a distance that is no number) adds no intermediate
// point; the walk is bounded by the steps the leg's length allows.
void VincentyRoute::AddLeg(const core::IRoutePoint& from, const core::IRoutePoint& to) {
  const auto points = core::CoreFactoryRegistry::Instance().GetRoutePointFactory();
  const double toLatitude = to.Latitude();
  const double toLongitude = to.Longitude();
  double latitude = from.Latitude();
  double longitude = from.Longitude();
  GeodesicInverse toEnd = vincentyInverse(kGeodesyTolerance, latitude, longitude, toLatitude, toLongitude);
  inner_->Add(points->Create(latitude, longitude, toEnd.azimuth1));
  if (step_ <= 0 || !std::isfinite(toEnd.distance)) {
    return;
  }
  const double step = static_cast<double>(step_);
  const double maxSteps = std::ceil(toEnd.distance / step) + 1.0;
  for (double taken = 0.0; toEnd.distance > step && taken < maxSteps; taken += 1.0) {
    const GeodesicDirect next = vincentyDirect(kGeodesyTolerance, latitude, longitude, toEnd.azimuth1, step);
    latitude = next.latitude;
    longitude = next.longitude;
    toEnd = vincentyInverse(kGeodesyTolerance, latitude, longitude, toLatitude, toLongitude);
    inner_->Add(points->Create(latitude, longitude, toEnd.azimuth1));
  }
}

void VincentyRoute::Add(const std::shared_ptr<core::IRoutePoint>& point) { inner_->Add(point); }

void VincentyRoute::Clear() { inner_->Clear(); }

std::int32_t VincentyRoute::Count() const { return inner_->Count(); }

std::shared_ptr<core::IRoutePoint> VincentyRoute::Get(std::int32_t index) const { return inner_->Get(index); }

}  // namespace zarvo::sail_routing
