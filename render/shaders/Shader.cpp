/*
 * Compiles a vertex and a fragment shader, links them into one OpenGL program and sets that
 * program's uniforms by name. Compile, link and validation errors are printed with the driver's
 * log rather than thrown. The context has to be current on the calling thread for all of it, the
 * destructor included, and use() has to come before the setters, because glUniform calls write to
 * the program in use.
 */
#include "render/shaders/Shader.h"

#include <iostream>

#include "common/LogDebugMessage.h"
#include "render/gl/GlErrorCheck.h"
#include "render/gl/PrintTrace.h"

namespace zarvo::render {
namespace {

constexpr const char* kShaderSource = "Source/Internal/Implementation/Shader/Shader";
constexpr GLsizei kInfoLogSize = 512;

}  // namespace

GLuint Shader::LoadShader(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  // The null length array makes OpenGL read the source up to its terminating NUL.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    char log[kInfoLogSize] = {};
    glGetShaderInfoLog(shader, kInfoLogSize, nullptr, log);
    LogDebugMessage("Shader::LoadShader failed: '%s' \n '%s' \n", log, source);
    std::cout << "ERROR::SHADER::VERTEX::COMPILATION_FAILED\n" << log << std::endl;
  }
  // The shader is returned even when it did not compile; the failure then shows up again at the
  // link.
  return shader;
}

Shader::Shader(const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = LoadShader(GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = LoadShader(GL_FRAGMENT_SHADER, fragmentSource);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);

  GLint status = GL_FALSE;
  char log[kInfoLogSize] = {};
  glGetProgramiv(program_, GL_LINK_STATUS, &status);
  linked_ = status == GL_TRUE;
  if (!linked_) {
    glGetProgramInfoLog(program_, kInfoLogSize, nullptr, log);
    std::cout << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log << std::endl;
  }
  // Validation tests the program against the OpenGL state of this moment. Its outcome is only
  // printed and leaves linked_ as it is.
  glValidateProgram(program_);
  glGetProgramiv(program_, GL_VALIDATE_STATUS, &status);
  if (status != GL_TRUE) {
    glGetProgramInfoLog(program_, kInfoLogSize, nullptr, log);
    std::cout << "ERROR::SHADER::PROGRAM::VALIDATE_FAILED\n" << log << std::endl;
  }
  PrintTrace("Create program from shader %d %s \n", static_cast<int>(program_), fragmentSource);
  // Both shaders are still attached, so OpenGL only marks them here and frees them together with
  // the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  valid_ = true;
}

Shader::~Shader() {
  if (program_ != 0) {
    glDeleteProgram(program_);
    program_ = 0;
  }
}

void Shader::use() { glUseProgram(program_); }

// Gives -1 for a name that is no active uniform, for instance one the linker dropped as unused;
// glUniform calls silently ignore that location. The name is looked up on every call.
GLint Shader::location(const char* name) const { return glGetUniformLocation(program_, name); }

void Shader::setColor(const char* name, uint8_t red, uint8_t green, uint8_t blue) {
  // Maps 0..255 to 0..1 with full opacity: (255, 128, 0) becomes about (1, 0.502, 0, 1).
  setUniform4f(name, red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

void Shader::setUniformMatrix4(const char* name, int32_t count, bool transpose, const float* values) {
  if (valid_) {
    // values must hold 16 floats for each of the count matrices.
    glUniformMatrix4fv(location(name), count, transpose ? GL_TRUE : GL_FALSE, values);
  }
}

void Shader::setUniform4f(const char* name, float x, float y, float z, float w) {
  if (valid_) {
    glUniform4f(location(name), x, y, z, w);
  }
}

void Shader::setUniform1f(const char* name, float x) {
  if (valid_) {
    glUniform1f(location(name), x);
  }
}

void Shader::setUniform2f(const char* name, float x, float y) {
  if (valid_) {
    glUniform2f(location(name), x, y);
  }
}

void Shader::setUniform3f(const char* name, float x, float y, float z) {
  if (!valid_) {
    return;
  }
  const GLint where = location(name);
  // A traced location of -1 shows that the value set below goes nowhere.
  PrintTrace("Shader::setUniform3f pid: %d name %s test %d \n", static_cast<int>(program_), name, where);
  glUniform3f(where, x, y, z);
  ZARVO_CHECK_GL(kShaderSource);
}

void Shader::setUniform1i(const char* name, int32_t value) {
  if (!valid_) {
    return;
  }
  glUniform1i(location(name), value);
  ZARVO_CHECK_GL(kShaderSource);
}

}  // namespace zarvo::render
