#ifndef ZARVO_RENDER_GL_VERTEX_BUFFER_H
#define ZARVO_RENDER_GL_VERTEX_BUFFER_H

#include <GL/glew.h>

#include <vector>

namespace zarvo::render {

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
