#ifndef ZARVO_RENDER_PRINT_TRACE_H
#define ZARVO_RENDER_PRINT_TRACE_H

namespace zarvo::render {

// The engine's standard-output trace: printf-style, no prefix, no line end added.
void PrintTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zarvo::render

#endif
