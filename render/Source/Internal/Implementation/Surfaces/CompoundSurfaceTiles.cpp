// The tile layers of the compound surface and the view changes they follow.
#include <cmath>
#include <limits>

#include "common/LogDebugMessage.h"
#include "render/Source/Internal/Implementation/Surfaces/CompoundSurface.h"

namespace zarvo::render {
namespace {

// From magnitude 2 upwards neighbouring doubles lie further apart than this, so the comparisons
// below then amount to plain equality.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

}  // namespace

void CompoundSurface::SetSurfaceRadius(double radius) {
  if (std::fabs(static_cast<double>(radius_) - radius) <= kEpsilon) {
    return;
  }
  // The fraction is dropped: 250.7 is stored as 250.
  radius_ = static_cast<int32_t>(radius);
}

void CompoundSurface::SetSurfaceCenterPoint(double latitude, double longitude) {
  // Both coordinates must match for the call to be skipped; a change in one stores the pair.
  if (std::fabs(centerLongitude_ - longitude) <= kEpsilon && std::fabs(centerLatitude_ - latitude) <= kEpsilon) {
    return;
  }
  centerLatitude_ = latitude;
  centerLongitude_ = longitude;
}

void CompoundSurface::AttachTileProvider(const std::shared_ptr<ITileProvider>& provider) {
  // The mutex is recursive, so a thread already holding it can still swap the provider. An empty
  // pointer is accepted and detaches the current one.
  std::lock_guard<std::recursive_mutex> lock(tileMutex_);
  tileProvider_ = provider;
}

void CompoundSurface::RenderMap() { LogDebugMessage("--->RenderMap"); }

void CompoundSurface::RenderObjects() { LogDebugMessage("--->RenderObjects"); }

void CompoundSurface::CropMapObjects(uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace zarvo::render
