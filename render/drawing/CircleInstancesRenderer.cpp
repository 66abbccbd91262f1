/*
 * Draws all circles as instances of one quad. Each centre is turned into two per-instance
 * attributes, an offset in device coordinates that places the quad and the same centre in window
 * pixels, while colour and radius are uniforms shared by all. The vertex array and its four
 * buffers exist only for the length of one draw() call.
 */
#include "render/drawing/CircleInstancesRenderer.h"

#include <GL/glew.h>

#include "render/shaders/ShaderRegistry.h"

namespace zarvo::render {

namespace {
// The target vertex array must be bound, since it records the pointer, the buffer and the divisor.
// Values are read as pairs.
void UploadAttribute(GLuint buffer, GLuint attribute, const std::vector<float>& values, bool perInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size() * sizeof(float)), values.data(),
               GL_STATIC_DRAW);
  glVertexAttribPointer(attribute, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(attribute);
  glVertexAttribDivisor(attribute, perInstance ? 1 : 0);
}
}  // namespace

CircleInstancesRenderer::CircleInstancesRenderer(int32_t width, int32_t height)
    : program_(GetShader(ShaderId::InstancedCircle)), width_(width), height_(height) {}

void CircleInstancesRenderer::draw(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t radius,
                                   const uint8_t* color) {
  if (!program_ || color == nullptr || points.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_->use();
  program_->setUniform3f("uColor", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f);
  program_->setUniform1f("uRadius", static_cast<float>(radius));

  const auto width = static_cast<float>(width_);
  const auto height = static_cast<float>(height_);
  std::vector<float> offsets;
  std::vector<float> windowPositions;
  offsets.reserve(points.size() * 2);
  windowPositions.reserve(points.size() * 2);
  for (const auto& [x, y] : points) {
    // On an 800 x 600 target, pixel (200, 150) gets the offset (-0.5, 0.5) and the window position
    // (200, 450), because OpenGL counts window rows from the bottom.
    offsets.push_back(2.0f * static_cast<float>(x) / width - 1.0f);
    offsets.push_back(1.0f - 2.0f * static_cast<float>(y) / height);
    windowPositions.push_back(static_cast<float>(x));
    windowPositions.push_back(height - static_cast<float>(y));
  }
  // Half extents in device units, equal to two radii in pixels: radius 10 at width 800 gives 0.05,
  // which is 20 pixels. The quad thus reaches one radius beyond the circle on each side.
  const float e = 4.0f * static_cast<float>(radius) / width;
  const float d = 4.0f * static_cast<float>(radius) / height;
  const std::vector<float> quad = {e, d, e, -d, -e, -d, -e, d};
  // Two triangles that share the diagonal between corners 1 and 3.
  const GLuint indices[] = {0, 1, 3, 1, 2, 3};

  GLuint vertexArray = 0;
  GLuint buffers[4] = {0, 0, 0, 0};
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(4, buffers);
  glBindVertexArray(vertexArray);
  UploadAttribute(buffers[0], 0, quad, false);
  UploadAttribute(buffers[1], 1, windowPositions, true);
  UploadAttribute(buffers[2], 2, offsets, true);
  // The vertex array also records the element buffer, so this binding must happen while it is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(points.size()));

  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Deleting straight after the draw is allowed, as GL keeps the storage until pending commands
  // have used it.
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(4, buffers);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Blending ends up off even if it was on before the call.
  glDisable(GL_BLEND);
}

}  // namespace zarvo::render
