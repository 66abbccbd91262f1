#ifndef ZARVO_RENDER_ARROW_OBJECT_RENDERER_H
#define ZARVO_RENDER_ARROW_OBJECT_RENDERER_H

#include <GL/glew.h>

#include <array>
#include <memory>
#include <vector>

#include "render/drawing/BasePolyline.h"
#include "render/interfaces/IShader.h"

namespace zarvo::render {

// Draws a glyph given in model units (a wind barb or a direction arrow) at a
// pixel, rotated counter-clockwise by the angle, one model unit 2.5 pixels.
// A glyph pass queues its glyphs and draws them with one call: the pixels are
// those of drawing each glyph on its own, in the same order.
class ArrowObjectRenderer {
 public:
  ArrowObjectRenderer(int32_t width, int32_t height);
  virtual ~ArrowObjectRenderer();
  ArrowObjectRenderer(const ArrowObjectRenderer&) = delete;
  ArrowObjectRenderer& operator=(const ArrowObjectRenderer&) = delete;

  // x, y in pixels with y downwards; angle 0 points the glyph's +y to the top.
  void draw(std::shared_ptr<BasePolyline> glyph, const uint8_t* color, int32_t x, int32_t y, float angleDegrees);

  // Adds a glyph to the pass; queued glyphs of another colour are drawn first.
  void queue(const BasePolyline& glyph, const uint8_t* color, int32_t x, int32_t y, float angleDegrees);
  // Draws the queued glyphs into the bound framebuffer and empties the queue.
  void flush();

  // The column-major transform the program receives.
  static void transform(int32_t width, int32_t height, float angleDegrees, float matrix[16]);

 private:
  void bindVertexArray();
  void upload(const std::vector<float>& vertices);
  void setColor(const std::array<uint8_t, 3>& color);

  std::shared_ptr<IShader> program_;
  int32_t width_;
  int32_t height_;
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
  std::vector<float> queued_;  // per vertex: position, transform columns 0 and 1, device offset
  std::array<uint8_t, 3> queuedColor_{};
};

}  // namespace zarvo::render

#endif
