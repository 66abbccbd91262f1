#ifndef ZARVO_RENDER_GL_ERROR_CHECK_H
#define ZARVO_RENDER_GL_ERROR_CHECK_H

namespace zarvo::render {

// Logs a pending OpenGL error with the source name and line; drawing goes on.
void CheckGlError(const char* source, int line);

}  // namespace zarvo::render

#define ZARVO_CHECK_GL(source) ::zarvo::render::CheckGlError((source), __LINE__)

#endif
