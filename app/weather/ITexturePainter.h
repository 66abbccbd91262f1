#pragma once

namespace skelvane {

// Draws into an OpenGL framebuffer object and its colour texture that the
// caller has bound and cleared.
class ITexturePainter {
 public:
  virtual void initialize() = 0;
  virtual bool paint(unsigned fbo, unsigned texture) = 0;

 protected:
  ~ITexturePainter() = default;
};

}  // namespace skelvane
