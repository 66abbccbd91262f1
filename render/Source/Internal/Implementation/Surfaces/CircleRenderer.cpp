/*
 * Draws a circle by submitting a fixed quad with corners at -1 and 1 and leaving position, radius
 * and colour to the shader's uniforms. The vertex array and its buffers live for one call only.
 * Blending ends disabled and the 2-D texture unbound, whatever the state was before.
 */
#include "render/Source/Internal/Implementation/Surfaces/CircleRenderer.h"

#include <GL/glew.h>

#include "render/Source/Internal/Implementation/Shader/ShaderRegistry.h"

namespace zarvo::render {

// The size is not needed here, as position and radius reach the shader unscaled.
CircleRenderer::CircleRenderer(int32_t /*width*/, int32_t /*height*/) : program_(GetShader(ShaderId::Circle)) {}

void CircleRenderer::draw(int32_t x, int32_t y, int32_t radius, const uint8_t* color) {
  if (!program_ || color == nullptr) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_->use();
  program_->setUniform3f("aColor", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f);
  program_->setUniform2f("aCirclePosition", static_cast<float>(x), static_cast<float>(y));
  program_->setUniform1f("aRadius", static_cast<float>(radius));

  const float vertices[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
  // The corners run clockwise from the top right, and the two triangles share the diagonal between
  // corners 1 and 3.
  const GLuint indices[] = {0, 1, 3, 1, 2, 3};
  GLuint vertexArray = 0;
  GLuint buffers[2] = {0, 0};
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(2, buffers);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be bound before the index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(2, buffers);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
}

}  // namespace zarvo::render
