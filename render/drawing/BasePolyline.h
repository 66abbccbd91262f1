#ifndef ZARVO_RENDER_BASE_POLYLINE_H
#define ZARVO_RENDER_BASE_POLYLINE_H

#include <cstdint>
#include <vector>

namespace zarvo::render {

// A list of 2-D vertices (x, y pairs) that a renderer draws as segments or as
// one strip. build() clears the list and fills it again.
class BasePolyline {
 public:
  virtual ~BasePolyline() = default;
  virtual void build() = 0;
  const std::vector<float>& points() const { return points_; }

 protected:
  std::vector<float> points_;
};

// Pixel (x, y), row 0 at the top, in normalised device coordinates.
inline float DeviceX(float x, int32_t width) { return 2.0f * x / static_cast<float>(width) - 1.0f; }
inline float DeviceY(float y, int32_t height) { return 1.0f - 2.0f * y / static_cast<float>(height); }

}  // namespace zarvo::render

#endif
