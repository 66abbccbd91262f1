#ifndef ZARVO_RENDER_POINT_VALUES_TEXTURE_H
#define ZARVO_RENDER_POINT_VALUES_TEXTURE_H

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvo::render {

// The values and opacities of a colour field, two 32-bit floats a pixel with
// rows bottom first, in a buffer texture that the Compound program reads in
// place: they are written straight into the graphics memory (mapped here),
// so that a large view holds no second copy of them while it is drawn.
// Made, bound and released on the thread of the OpenGL context; the values
// may be written from any thread in between.
class PointValuesTexture {
 public:
  // Zero-filled: every pixel transparent.
  PointValuesTexture(int32_t width, int32_t height);
  ~PointValuesTexture();
  PointValuesTexture(const PointValuesTexture&) = delete;
  PointValuesTexture& operator=(const PointValuesTexture&) = delete;

  // width x height x 2 floats; written until Bind.
  float* Data() { return data_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Ends the writing and binds the texture to texture unit `unit` (GL_TEXTURE0 + n);
  // false when the graphics memory could not be had.
  bool Bind(GLenum unit);

 private:
  int32_t width_;
  int32_t height_;
  size_t bytes_ = 0;
  GLuint buffer_ = 0;
  GLuint texture_ = 0;
  float* data_ = nullptr;
  bool mapped_ = false;
  // Where the values go when the buffer cannot be mapped; uploaded at Bind.
  std::vector<float> fallback_;
};

}  // namespace zarvo::render

#endif
