/*
 * Moves a field of float pairs from the CPU to a shader through a buffer texture. The constructor
 * hands out mapped graphics memory, or a vector if mapping fails, behind the same data_ pointer;
 * Bind ends the writing, uploads the vector if it was used, and attaches the buffer to a texture.
 */
#include "render/surfaces/PointValuesTexture.h"

#include <algorithm>
#include <cstring>

namespace zarvo::render {

PointValuesTexture::PointValuesTexture(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  const size_t floats = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 2;
  bytes_ = floats * sizeof(float);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bytes_), nullptr, GL_STREAM_DRAW);
  if (bytes_ > 0) {
    void* mapped = glMapBufferRange(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes_),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    mapped_ = mapped != nullptr;
    if (mapped_) {
      data_ = static_cast<float*>(mapped);
      // Mapping with the invalidate flag leaves the content undefined, so the zeroes must be
      // written explicitly.
      std::memset(data_, 0, bytes_);
    }
  }
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  if (!mapped_) {
    fallback_.assign(floats, 0.0f);
    data_ = fallback_.data();
  }
}

PointValuesTexture::~PointValuesTexture() {
  if (mapped_) {
    glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
    glUnmapBuffer(GL_TEXTURE_BUFFER);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
  }
  glDeleteTextures(1, &texture_);
  glDeleteBuffers(1, &buffer_);
}

bool PointValuesTexture::Bind(GLenum unit) {
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  bool complete = true;
  if (mapped_) {
    mapped_ = false;
    // A buffer must be unmapped before a shader reads it. A result other than GL_TRUE means its
    // content was lost, so Bind reports failure.
    complete = glUnmapBuffer(GL_TEXTURE_BUFFER) == GL_TRUE;
  } else if (!fallback_.empty()) {
    glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes_), fallback_.data());
  }
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  // Pointers obtained from Data before this call must not be used any more.
  data_ = nullptr;
  if (!complete || bytes_ == 0) return false;
  if (texture_ == 0) glGenTextures(1, &texture_);
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RG32F, buffer_);
  return true;
}

}  // namespace zarvo::render
