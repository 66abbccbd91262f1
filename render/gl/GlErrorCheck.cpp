/*
 * Takes one error from OpenGL, which clears it, and logs its code in decimal and hexadecimal.
 */
#include "render/gl/GlErrorCheck.h"

#include <GL/glew.h>

#include "common/LogDebugMessage.h"

namespace zarvo::render {

void CheckGlError(const char* source, int line) {
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    LogDebugMessage("glGetError() = %i (%#.8x) at %s:%i\n", static_cast<int>(error), error, source, line);
  }
}

}  // namespace zarvo::render
