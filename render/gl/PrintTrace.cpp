#include "render/gl/PrintTrace.h"

#include <cstdarg>
#include <cstdio>

#include "common/LogDebugMessage.h"

namespace zarvo::render {

// Traces of the drawing (programs made, framebuffers bound) go to the debug
// log, silent unless ZARVO_DEBUG_LOG names a sink: the program's standard
// output carries its own log lines.
void PrintTrace(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  LogDebugMessage("%s", line);
}

}  // namespace zarvo::render
