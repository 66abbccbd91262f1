/*
 * Formats printf-style arguments and writes them to standard output, adding no newline.
 */
#include "render/Source/Internal/Implementation/PrintTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zarvo::render {

void PrintTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

}  // namespace zarvo::render
