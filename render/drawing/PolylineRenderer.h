#ifndef ZARVO_RENDER_POLYLINE_RENDERER_H
#define ZARVO_RENDER_POLYLINE_RENDERER_H

#include <memory>

#include "render/drawing/BasePolyline.h"
#include "render/interfaces/Color.h"
#include "render/interfaces/IShader.h"

namespace zarvo::render {

// Draws a polyline in one colour with the Trivial program into the bound framebuffer.
class PolylineRenderer {
 public:
  static constexpr int32_t kSegments = 1;
  static constexpr int32_t kStrip = 2;

  // The vertices come in device coordinates, so the target size is not kept.
  PolylineRenderer(int32_t width, int32_t height);
  virtual ~PolylineRenderer() = default;
  // Mode kStrip joins all vertices; any other mode draws vertex pairs as segments.
  virtual void draw(int32_t mode, float lineWidth);
  void setColor(Color color) { color_ = color; }
  void setPolyline(std::shared_ptr<BasePolyline> polyline) { polyline_ = std::move(polyline); }

 private:
  std::shared_ptr<IShader> program_;
  std::shared_ptr<BasePolyline> polyline_;
  Color color_{0, 0, 0, 255};
};

}  // namespace zarvo::render

#endif
