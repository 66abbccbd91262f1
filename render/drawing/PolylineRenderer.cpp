/*
 * Uploads the polyline's x, y pairs into a vertex buffer that lives for one draw, so changed
 * points show at the next call. Without a polyline, points or a program, draw returns before
 * touching OpenGL.
 */
#include "render/drawing/PolylineRenderer.h"

#include <GL/glew.h>

#include "render/shaders/ShaderRegistry.h"
#include "render/gl/GlVertexBuffer.h"

namespace zarvo::render {

PolylineRenderer::PolylineRenderer(int32_t /*width*/, int32_t /*height*/) : program_(GetShader(ShaderId::Trivial)) {}

void PolylineRenderer::draw(int32_t mode, float lineWidth) {
  if (!polyline_ || polyline_->points().empty() || !program_) return;
  const std::vector<float>& points = polyline_->points();
  program_->use();
  program_->setUniform3f("color", color_.red / 255.0f, color_.green / 255.0f, color_.blue / 255.0f);
  GlVertexBuffer buffer(points);

  GLfloat savedWidth = 1.0f;
  glGetFloatv(GL_LINE_WIDTH, &savedWidth);
  // Reading the error also clears it; width 1 is the OpenGL default.
  if (glGetError() != GL_NO_ERROR) savedWidth = 1.0f;
  glLineWidth(lineWidth);
  glEnable(GL_LINE_SMOOTH);
  // Two floats make one vertex, so 10 floats give 5.
  const auto vertexCount = static_cast<GLsizei>(points.size() / 2);
  glDrawArrays(mode == kStrip ? GL_LINE_STRIP : GL_LINES, 0, vertexCount);
  glDisable(GL_LINE_SMOOTH);
  glLineWidth(savedWidth);
}

}  // namespace zarvo::render
