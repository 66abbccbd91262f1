#ifndef ZARVO_RENDER_SAIL_ROUTE_SURFACE_H
#define ZARVO_RENDER_SAIL_ROUTE_SURFACE_H

#include <memory>
#include <mutex>

#include "core/IRoute.h"
#include "core/IRouteCollection.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/surfaces/GeoSurface.h"

namespace zarvo::render {

// Draws routes of the core as line strips with a small circle on every point,
// over a surface cleared to the transparent route colour.
class SailRouteSurface : public GeoSurface {
 public:
  static constexpr int32_t kDrawPoints = 1;
  static constexpr int32_t kDrawLines = 2;

  // One route, on a plain surface.
  SailRouteSurface(std::shared_ptr<core::IRoute> route, int32_t color, int32_t width, int32_t height, int32_t radius,
                   double centerLatitude, double centerLongitude, int32_t flags);
  // A collection, on a four-sample surface.
  SailRouteSurface(std::shared_ptr<core::IRouteCollection> collection, int32_t color, int32_t width, int32_t height,
                   int32_t radius, double centerLatitude, double centerLongitude, int32_t flags);

  void render() override;
  // False when render would draw nothing: no view, no route point, or
  // neither points nor lines asked for.
  bool WillDraw() const;

 private:
  bool HasPoints() const;
  float LineWidth() const;

  std::recursive_mutex renderMutex_;
  std::shared_ptr<core::IRouteCollection> collection_;
  std::shared_ptr<MercatorConvertCoordinate> converter_;
  Color color_;
  int32_t flags_;
};

}  // namespace zarvo::render

#endif
