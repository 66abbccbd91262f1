/*
 * Projects the points of one or more routes to pixels and draws them into the surface's
 * framebuffer. Both constructors end up with a collection, so render has a single path: it walks
 * the routes, draws each one's line as it goes, gathers the points of all routes and draws the
 * circles last. WillDraw lets a caller ask beforehand whether that would produce anything.
 */
#include "render/surfaces/SailRouteSurface.h"

#include <utility>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "render/drawing/CircleInstancesRenderer.h"
#include "render/drawing/PolylineRenderer.h"
#include "render/drawing/SailRoutePolyline.h"

namespace zarvo::render {

namespace {
constexpr int32_t kPointRadius = 3;
// The program draws its own optimised routes in this green with thinner lines.
constexpr uint8_t kThinLineGreen = 112;

// Wraps a single route so that it can be drawn like a collection. A null route gives an empty
// collection, which HasPoints then reports as having nothing to draw.
std::shared_ptr<core::IRouteCollection> CollectionOf(std::shared_ptr<core::IRoute> route) {
  auto collection = core::CoreFactoryRegistry::Instance().GetRouteCollectionFactory()->Create();
  if (collection && route) collection->Add(route);
  return collection;
}

}  // namespace

SailRouteSurface::SailRouteSurface(std::shared_ptr<core::IRoute> route, int32_t color, int32_t width, int32_t height,
                                   int32_t radius, double centerLatitude, double centerLongitude, int32_t flags)
    : GeoSurface(width, height, false),
      collection_(CollectionOf(std::move(route))),
      converter_(MercatorConvertCoordinate::ForView(width, height, radius, centerLatitude, centerLongitude)),
      color_(ColorFromInt(color)),
      flags_(flags) {}

SailRouteSurface::SailRouteSurface(std::shared_ptr<core::IRouteCollection> collection, int32_t color, int32_t width,
                                   int32_t height, int32_t radius, double centerLatitude, double centerLongitude,
                                   int32_t flags)
    : GeoSurface(width, height, true),
      collection_(std::move(collection)),
      converter_(MercatorConvertCoordinate::ForView(width, height, radius, centerLatitude, centerLongitude)),
      color_(ColorFromInt(color)),
      flags_(flags) {}

// Stops at the first route with a point. It also covers a null collection, so render can use
// collection_ without a further check once this has returned true.
bool SailRouteSurface::HasPoints() const {
  if (!collection_) return false;
  for (int32_t i = 0; i < collection_->Count(); ++i) {
    const auto route = collection_->Get(i);
    if (route && route->Count() > 0) return true;
  }
  return false;
}

bool SailRouteSurface::WillDraw() const {
  return converter_ && (flags_ & (kDrawPoints | kDrawLines)) != 0 && HasPoints();
}

// Only the green channel is compared: (0, 112, 0) and (200, 112, 50) both get width 2, while green
// 111 gets 3.
float SailRouteSurface::LineWidth() const { return color_.green == kThinLineGreen ? 2.0f : 3.0f; }

void SailRouteSurface::render() {
  std::lock_guard<std::recursive_mutex> lock(renderMutex_);
  if (!converter_ || !HasPoints()) return;
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  glBindFramebuffer(GL_FRAMEBUFFER, GetFrameBuffer());
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Clearing to the route's own colour at alpha 0 keeps line edges from taking on another hue:
  // averaging covered and empty samples lowers the alpha but leaves the colour.
  glClearColor(color_.red / 255.0f, color_.green / 255.0f, color_.blue / 255.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const uint8_t rgb[3] = {color_.red, color_.green, color_.blue};
  std::vector<std::pair<int32_t, int32_t>> allPoints;
  for (int32_t r = 0; r < collection_->Count(); ++r) {
    const auto route = collection_->Get(r);
    if (!route) continue;
    // A new polyline for each route keeps the end of one from being joined to the start of the
    // next.
    auto polyline = std::make_shared<SailRoutePolyline>(width, height);
    for (int32_t p = 0; p < route->Count(); ++p) {
      const auto point = route->Get(p);
      // A missing point is left out, so the line runs straight between its neighbours.
      if (!point) continue;
      int32_t x = 0;
      int32_t y = 0;
      // Points outside the view still take part: OpenGL clips the lines.
      converter_->Geo2Screen(point->Latitude(), point->Longitude(), x, y);
      allPoints.emplace_back(x, y);
      polyline->addPixel(x, y);
    }
    if ((flags_ & kDrawLines) != 0) {
      PolylineRenderer renderer(width, height);
      renderer.setColor(color_);
      renderer.setPolyline(polyline);
      renderer.draw(PolylineRenderer::kStrip, LineWidth());
    }
  }
  // Drawn after the loop, so the circles lie on top of the lines of all routes.
  if ((flags_ & kDrawPoints) != 0) CircleInstancesRenderer(width, height).draw(allPoints, kPointRadius, rgb);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_BLEND);
}

}  // namespace zarvo::render
