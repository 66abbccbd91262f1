#ifndef ZARVO_RENDER_ISHADER_H
#define ZARVO_RENDER_ISHADER_H

#include <cstdint>
#include <memory>

namespace zarvo::render {

// Program ids of the shader registry.
enum class ShaderId : int {
  Trivial = 0,
  Arrow = 1,
  Copy = 2,
  CopyMultisample = 3,
  Compound = 4,
  Text = 5,
  Circle = 6,
  InstancedCircle = 7,
  Crop = 8,
  Transform = 9,
};

// One linked GLSL program. The setters look the uniform up by name and act on
// the current program, so callers call use() first.
class IShader {
 public:
  virtual ~IShader() = default;
  virtual void use() = 0;
  virtual void setColor(const char* name, uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual void setUniformMatrix4(const char* name, int32_t count, bool transpose, const float* values) = 0;
  virtual void setUniform4f(const char* name, float x, float y, float z, float w) = 0;
  virtual void setUniform1f(const char* name, float x) = 0;
  virtual void setUniform2f(const char* name, float x, float y) = 0;
  virtual void setUniform3f(const char* name, float x, float y, float z) = 0;
  virtual void setUniform1i(const char* name, int32_t value) = 0;
};

}  // namespace zarvo::render

#endif
