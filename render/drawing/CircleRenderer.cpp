/*
 * Draws one circle with a quad that covers the whole viewport, handing centre, radius and colour
 * to the program as uniforms. Blending is on only during the call and is off afterwards.
 */
#include "render/drawing/CircleRenderer.h"

#include <GL/glew.h>

#include "render/shaders/ShaderRegistry.h"
#include "render/gl/GlVertexBuffer.h"

namespace zarvo::render {

CircleRenderer::CircleRenderer(int32_t /*width*/, int32_t /*height*/) : program_(GetShader(ShaderId::Circle)) {}

void CircleRenderer::draw(int32_t x, int32_t y, int32_t radius, const uint8_t* color) {
  if (!program_ || color == nullptr) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_->use();
  program_->setUniform3f("aColor", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f);
  // Passed on unconverted, so a caller that counts rows from the top must flip y first.
  program_->setUniform2f("aCirclePosition", static_cast<float>(x), static_cast<float>(y));
  program_->setUniform1f("aRadius", static_cast<float>(radius));

  const float vertices[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
  DrawIndexedQuad(vertices, sizeof vertices / sizeof vertices[0], {2});
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
}

}  // namespace zarvo::render
