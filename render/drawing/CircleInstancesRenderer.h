#ifndef ZARVO_RENDER_CIRCLE_INSTANCES_RENDERER_H
#define ZARVO_RENDER_CIRCLE_INSTANCES_RENDERER_H

#include <memory>
#include <utility>
#include <vector>

#include "render/interfaces/IShader.h"

namespace zarvo::render {

// Fills many circles of one radius in one instanced draw.
class CircleInstancesRenderer {
 public:
  CircleInstancesRenderer(int32_t width, int32_t height);
  virtual ~CircleInstancesRenderer() = default;
  // Centres in pixels, y from the top edge.
  void draw(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t radius, const uint8_t* color);

 private:
  std::shared_ptr<IShader> program_;
  int32_t width_;
  int32_t height_;
};

}  // namespace zarvo::render

#endif
