/*
 * Draws a line glyph by uploading its points for a single draw call and letting the shader place
 * them. Transform supplies scale and rotation, while the pixel position goes in separately as glX
 * and glY in device coordinates. The surface size given at construction feeds both.
 */
#include "render/Source/Internal/Implementation/Surfaces/ArrowObjectRenderer.h"

#include <GL/glew.h>

#include <cmath>

#include "render/Source/Internal/Implementation/Shader/ShaderRegistry.h"
#include "render/Source/Internal/Implementation/Surfaces/GlVertexBuffer.h"

namespace zarvo::render {

ArrowObjectRenderer::ArrowObjectRenderer(int32_t width, int32_t height)
    : program_(GetShader(ShaderId::Arrow)), width_(width), height_(height) {}

void ArrowObjectRenderer::Transform(int32_t width, int32_t height, float angleDegrees, float matrix[16]) {
  const float sx = 5.0f / static_cast<float>(width);
  // This reduces to 5 / height, which keeps the glyph's shape on a surface that is not square: 800
  // x 400 gives sx = 0.00625 and sy = 0.0125, both 2.5 pixels of a device range 2 units wide.
  const float sy = (static_cast<float>(width) * sx) / static_cast<float>(height);
  const float radians = angleDegrees * 0.017453292f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // S x R, column-major: column 0 = (sx c, sy s), column 1 = (-sx s, sy c).
  const float values[16] = {sx * c, sy * s, 0.0f, 0.0f,  //
                            -sx * s, sy * c, 0.0f, 0.0f,  //
                            0.0f, 0.0f, 0.0f, 0.0f,  //
                            0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 16; ++i) matrix[i] = values[i];
}

void ArrowObjectRenderer::draw(std::shared_ptr<BasePolyline> glyph, const uint8_t* color, int32_t x, int32_t y,
                               float angleDegrees) {
  if (!glyph || glyph->points().empty() || !program_ || color == nullptr) return;
  program_->use();
  program_->setUniform3f("color", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f);
  float matrix[16];
  Transform(width_, height_, angleDegrees, matrix);
  program_->setUniformMatrix4("transform", 1, false, matrix);
  program_->setUniform1f("glX", DeviceX(static_cast<float>(x), width_));
  program_->setUniform1f("glY", DeviceY(static_cast<float>(y), height_));
  // The constructor leaves its vertex array bound for the draw, and the destructor deletes it at
  // the end of the scope, so the object must stay alive past glDrawArrays.
  GlVertexBuffer buffer(glyph->points());
  // Points are x, y pairs and GL_LINES joins vertices two by two: 8 floats are 4 vertices, giving
  // 2 separate segments.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(glyph->points().size() / 2));
}

}  // namespace zarvo::render
