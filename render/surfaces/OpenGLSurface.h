#ifndef ZARVO_RENDER_OPENGL_SURFACE_H
#define ZARVO_RENDER_OPENGL_SURFACE_H

#include <GL/glew.h>

#include <mutex>

#include "render/interfaces/ISurface.h"

namespace zarvo::render {

// A framebuffer object with one colour texture, either owned by the surface or
// a proxy over the caller's objects. Copies go through the Copy programs rather
// than blits, so alpha and multisample resolution happen in the fragment stage.
class OpenGLSurface : public ISurface {
 public:
  static constexpr GLuint kNone = ~GLuint{0};

  // Proxy over the caller's framebuffer and texture; never deletes them.
  OpenGLSurface(GLuint frameBuffer, GLuint texture, int32_t width, int32_t height);
  // Owned, filled from width x height RGBA bytes (rows bottom first), or
  // cleared to transparent when pixels is null.
  OpenGLSurface(int32_t width, int32_t height, const uint8_t* pixels);
  // Owned, optionally with a four-sample multisample texture.
  OpenGLSurface(int32_t width, int32_t height, bool multisampled);
  ~OpenGLSurface() override;
  OpenGLSurface(const OpenGLSurface&) = delete;
  OpenGLSurface& operator=(const OpenGLSurface&) = delete;

  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  uint32_t GetTexture() const override { return texture_; }
  uint32_t GetFrameBuffer() const override { return frameBuffer_; }
  bool IsMultisampled() const override { return multisampled_; }
  void Fill(Color color) override;
  void Clear(Color color) override;
  void render() override {}
  void DrawTransformed(const std::shared_ptr<ISurface>& source, double angleDegrees) override;
  void CopyFrom(const std::shared_ptr<ISurface>& source, int32_t x, int32_t y, int32_t width, int32_t height,
                bool flipVertically, bool blend) override;
  void CropFrom(const std::shared_ptr<ISurface>& source, int32_t cropX, int32_t cropY, int32_t x, int32_t y,
                int32_t width, int32_t height, double scale) override;
  bool Save(const char* path, bool flipVertically) override;
  void ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) override;

 protected:
  void GenerateFrameBuffer(const uint8_t* pixels);
  void GenerateMultisampleFrameBuffer();
  void ReleaseFrameBuffer();
  // Draws a quad over the current viewport (scale 1) or its centre part.
  static void DrawQuad(bool flipVertically, float scale);

  std::recursive_mutex& Mutex() { return mutex_; }

 private:
  void ClearBound(Color color);
  size_t ByteCount() const;

  GLuint frameBuffer_ = kNone;
  GLuint texture_ = kNone;
  bool owns_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool multisampled_ = false;
  std::recursive_mutex mutex_;
};

}  // namespace zarvo::render

#endif
