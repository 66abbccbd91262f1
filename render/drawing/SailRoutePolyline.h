#ifndef ZARVO_RENDER_SAIL_ROUTE_POLYLINE_H
#define ZARVO_RENDER_SAIL_ROUTE_POLYLINE_H

#include <utility>

#include "render/drawing/BasePolyline.h"

namespace zarvo::render {

// The device-coordinate vertices of one route; the route surface fills them.
class SailRoutePolyline : public BasePolyline {
 public:
  SailRoutePolyline(int32_t width, int32_t height) : width_(width), height_(height) {}
  void build() override {}
  void addPixel(int32_t x, int32_t y) {
    points_.push_back(DeviceX(static_cast<float>(x), width_));
    points_.push_back(DeviceY(static_cast<float>(y), height_));
  }

 private:
  int32_t width_;
  int32_t height_;
};

}  // namespace zarvo::render

#endif
