#ifndef ZARVO_RENDER_GL_VERTEX_BUFFER_H
#define ZARVO_RENDER_GL_VERTEX_BUFFER_H

#include <GL/glew.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace zarvo::render {

// Draws a quad with the program in use: four corners of interleaved float
// vertices (attribute i taking sizes[i] floats), as the triangles 0-1-3 and
// 1-2-3. The vertex array and buffers are made for this draw only.
inline void DrawIndexedQuad(const float* vertices, std::size_t floatCount, std::initializer_list<GLint> sizes) {
  const GLuint indices[] = {0, 1, 3, 1, 2, 3};
  GLint stride = 0;
  for (const GLint size : sizes) stride += size;
  GLuint vertexArray = 0;
  GLuint buffers[2] = {0, 0};
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(2, buffers);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount * sizeof(float)), vertices, GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
  GLuint attribute = 0;
  std::size_t offset = 0;
  for (const GLint size : sizes) {
    glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    glEnableVertexAttribArray(attribute);
    ++attribute;
    offset += static_cast<std::size_t>(size);
  }
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(2, buffers);
}

// A vertex array with one buffer of 2-D float vertices on attribute 0, made
// for one draw and deleted with the object.
class GlVertexBuffer {
 public:
  explicit GlVertexBuffer(const std::vector<float>& points) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
  }
  ~GlVertexBuffer() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
  }
  GlVertexBuffer(const GlVertexBuffer&) = delete;
  GlVertexBuffer& operator=(const GlVertexBuffer&) = delete;

 private:
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
};

}  // namespace zarvo::render

#endif
