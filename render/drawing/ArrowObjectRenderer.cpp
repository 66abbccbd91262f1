/*
 * Draws line glyphs as GL_LINES in one of two ways. draw() places a single glyph through uniforms,
 * while queue() stores the placement with every vertex so that flush() can send many glyphs in one
 * call. Both ways share one vertex array and one buffer, refilled for each draw call. Queued
 * glyphs appear only once flush() runs, whether called directly, by draw(), or by queue() on a
 * colour change, so a pass has to end with flush().
 */
#include "render/drawing/ArrowObjectRenderer.h"

#include <cmath>

#include "render/shaders/ShaderRegistry.h"

namespace zarvo::render {

namespace {
constexpr GLuint kPosition = 0;
constexpr GLuint kGlyphAxes = 1;
constexpr GLuint kGlyphOffset = 2;
// The vertex written by queue() and the attribute offsets in flush() must both match this count.
constexpr int kQueuedFloats = 8;  // position 2, axes 4, offset 2

const float kIdentity[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Copies the bytes, so the queue compares colours by value and keeps no caller pointer.
std::array<uint8_t, 3> ColorOf(const uint8_t* color) { return {color[0], color[1], color[2]}; }
}  // namespace

ArrowObjectRenderer::ArrowObjectRenderer(int32_t width, int32_t height)
    : program_(GetShader(ShaderId::Arrow)), width_(width), height_(height) {}

// Needs the GL context current once anything was drawn. Glyphs still queued are dropped, not
// drawn.
ArrowObjectRenderer::~ArrowObjectRenderer() {
  if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
}

void ArrowObjectRenderer::transform(int32_t width, int32_t height, float angleDegrees, float matrix[16]) {
  // Device coordinates span 2 across the width, so 5 / width is 2.5 pixels. A 500 x 250 target
  // gives sx = 0.01 and sy = 0.02, both 2.5 pixels. Scaling after the rotation keeps a turned
  // glyph undistorted on a target that is not square.
  const float sx = 5.0f / static_cast<float>(width);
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

void ArrowObjectRenderer::bindVertexArray() {
  // Created at first use, so constructing the renderer makes no vertex array or buffer.
  if (vertexArray_ == 0) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
  }
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
}

void ArrowObjectRenderer::upload(const std::vector<float>& vertices) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STREAM_DRAW);
}

void ArrowObjectRenderer::setColor(const std::array<uint8_t, 3>& color) {
  program_->setUniform3f("color", color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f);
}

void ArrowObjectRenderer::draw(std::shared_ptr<BasePolyline> glyph, const uint8_t* color, int32_t x, int32_t y,
                               float angleDegrees) {
  if (!glyph || glyph->points().empty() || !program_ || color == nullptr) return;
  // Has to come first: it keeps the drawing order, and it overwrites the same uniforms that are
  // set below.
  flush();
  program_->use();
  setColor(ColorOf(color));
  float matrix[16];
  transform(width_, height_, angleDegrees, matrix);
  program_->setUniformMatrix4("transform", 1, false, matrix);
  program_->setUniform1f("glX", DeviceX(static_cast<float>(x), width_));
  program_->setUniform1f("glY", DeviceY(static_cast<float>(y), height_));

  bindVertexArray();
  upload(glyph->points());
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(kPosition);
  // The uniforms place this glyph: the per-glyph inputs stay neutral.
  glDisableVertexAttribArray(kGlyphAxes);
  glDisableVertexAttribArray(kGlyphOffset);
  // With its array disabled, an attribute takes this constant value. Constants belong to the
  // context and not to the vertex array, so they are set for each draw.
  glVertexAttrib4f(kGlyphAxes, 1.0f, 0.0f, 0.0f, 1.0f);
  glVertexAttrib2f(kGlyphOffset, 0.0f, 0.0f);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(glyph->points().size() / 2));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ArrowObjectRenderer::queue(const BasePolyline& glyph, const uint8_t* color, int32_t x, int32_t y,
                                float angleDegrees) {
  const std::vector<float>& points = glyph.points();
  if (points.size() < 4 || color == nullptr) return;
  // One draw call has one colour uniform. Red, red, blue, red therefore ends up as three draws.
  if (!queued_.empty() && ColorOf(color) != queuedColor_) flush();
  queuedColor_ = ColorOf(color);
  float matrix[16];
  transform(width_, height_, angleDegrees, matrix);
  const float offsetX = DeviceX(static_cast<float>(x), width_);
  const float offsetY = DeviceY(static_cast<float>(y), height_);
  // Whole segments only, as a single draw of GL_LINES would use them.
  const size_t vertices = points.size() / 4 * 2;
  // Ten floats give 10 / 4 * 2 = 4 vertices. A leftover fifth would pair with the first vertex of
  // the next glyph and shift every later segment.
  for (size_t v = 0; v < vertices; ++v) {
    queued_.insert(queued_.end(), {points[2 * v], points[2 * v + 1], matrix[0], matrix[1], matrix[4], matrix[5],
                                   offsetX, offsetY});
  }
}

void ArrowObjectRenderer::flush() {
  if (queued_.empty()) return;
  // Without a program the queue is still emptied, or it would grow with each pass.
  if (!program_) {
    queued_.clear();
    return;
  }
  program_->use();
  setColor(queuedColor_);
  // The placement is already in the vertices, so the uniforms that draw() may have left are reset
  // to neutral.
  program_->setUniformMatrix4("transform", 1, false, kIdentity);
  program_->setUniform1f("glX", 0.0f);
  program_->setUniform1f("glY", 0.0f);

  bindVertexArray();
  upload(queued_);
  constexpr GLsizei stride = kQueuedFloats * sizeof(float);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  // The axes start at byte 8 and the offset at byte 24 of each 32-byte vertex.
  glVertexAttribPointer(kGlyphAxes, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glVertexAttribPointer(kGlyphOffset, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kGlyphAxes);
  glEnableVertexAttribArray(kGlyphOffset);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(queued_.size() / kQueuedFloats));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  queued_.clear();
}

}  // namespace zarvo::render
