#ifndef ZARVO_RENDER_TEXTURE_FRAME_BUFFER_H
#define ZARVO_RENDER_TEXTURE_FRAME_BUFFER_H

#include <GL/glew.h>

#include <cstdint>

namespace zarvo::render {

// An off-screen framebuffer with one RGBA texture of its own, deleted with the
// object. Its OpenGL steps are checked under the source name of its user.
class TextureFrameBuffer {
 public:
  TextureFrameBuffer(int32_t width, int32_t height, const char* checkSource);
  ~TextureFrameBuffer();
  TextureFrameBuffer(const TextureFrameBuffer&) = delete;
  TextureFrameBuffer& operator=(const TextureFrameBuffer&) = delete;

  GLuint frameBuffer() const { return frameBuffer_; }
  void clear(float red, float green, float blue, float alpha);
  // Copies (0, 0, width, height) of this buffer into the rectangle of the target.
  void blitTo(GLuint target, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

 private:
  const char* checkSource_;
  GLuint frameBuffer_ = 0;
  GLuint texture_ = 0;
};

}  // namespace zarvo::render

#endif
