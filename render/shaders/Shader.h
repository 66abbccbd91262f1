#ifndef ZARVO_RENDER_SHADER_H
#define ZARVO_RENDER_SHADER_H

#include <GL/glew.h>

#include "render/interfaces/IShader.h"

namespace zarvo::render {

// Compiles, links and validates one program. Errors are reported with the
// info log; the program is kept either way, so a broken one draws nothing.
class Shader final : public IShader {
 public:
  Shader(const char* vertexSource, const char* fragmentSource);
  ~Shader() override;
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  static GLuint LoadShader(GLenum stage, const char* source);

  void use() override;
  void setColor(const char* name, uint8_t red, uint8_t green, uint8_t blue) override;
  void setUniformMatrix4(const char* name, int32_t count, bool transpose, const float* values) override;
  void setUniform4f(const char* name, float x, float y, float z, float w) override;
  void setUniform1f(const char* name, float x) override;
  void setUniform2f(const char* name, float x, float y) override;
  void setUniform3f(const char* name, float x, float y, float z) override;
  void setUniform1i(const char* name, int32_t value) override;

  GLuint program() const { return program_; }
  bool linked() const { return linked_; }

 private:
  GLint location(const char* name) const;

  GLuint program_ = 0;
  bool valid_ = false;
  bool linked_ = false;
};

}  // namespace zarvo::render

#endif
